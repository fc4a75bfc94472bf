/*
 * Probes whether a path can take output and, separately, writes bytes there, turning errno from
 * the POSIX calls into the words handed back. The probe opens an existing target without changing
 * its contents, or creates and removes a missing one. Its answer holds only for that moment, so
 * the write checks its own errors.
 */
#include "core/file_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace convoy {

namespace {

std::string errno_words(int error) { return std::error_code(error, std::generic_category()).message(); }

}  // namespace

std::string output_path_problem(const std::filesystem::path& file) {
  if (file.empty()) return "an empty path names no file";
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return "is a directory, not a file";
    // Opened without truncating, and without waiting for a reader should it be a FIFO.
    const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return "cannot be written: " + errno_words(errno);
    ::close(fd);
    return {};
  }
  if (errno != ENOENT) return "cannot be reached: " + errno_words(errno);
  // A bare name such as shot.png has an empty parent path, which stat would reject, so the current
  // directory stands in.
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  struct stat dir {};
  if (::stat(folder.c_str(), &dir) != 0) {
    return errno == ENOENT ? "cannot be created: its folder " + folder.string() + " does not exist"
                           : "cannot be created: " + errno_words(errno);
  }
  if (!S_ISDIR(dir.st_mode)) return "cannot be created: " + folder.string() + " is not a folder";
  // Only creating it proves the folder takes it (permissions, a read-only disk, quotas).
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) return "cannot be created: " + errno_words(errno);
  ::close(fd);
  ::unlink(file.c_str());
  return {};
}

bool write_output_file(const std::filesystem::path& file, std::string_view bytes, std::string& problem) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) {
    problem = errno_words(errno);
    return false;
  }
  int error = 0;
  // One write may take fewer bytes than asked: of 10000, a call taking 4096 leaves 5904 for the
  // next. EINTR changes neither done nor error, so the same range is retried.
  for (std::size_t done = 0; done < bytes.size() && error == 0;) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno != EINTR) error = errno;
    if (n > 0) done += static_cast<std::size_t>(n);
  }
  // A file system may report a full disk only when the file is closed.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0) return true;
  problem = errno_words(error);
  struct stat st {};
  // Only a regular file is removed; a device or FIFO given as the output stays.
  if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(file.c_str());
  return false;
}

}  // namespace convoy
