#include "core/file_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include <fmt/format.h>

namespace convoy {

namespace {

std::string errno_words(int error) { return std::error_code(error, std::generic_category()).message(); }

// Why a file of this type is not read; empty for a regular file.
std::string type_problem(mode_t mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return "is a directory, not a file";
  if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
  if (S_ISSOCK(mode)) return "is a socket, not a regular file";
  return "is not a regular file";
}

std::string too_large(std::uintmax_t limit) {
  return fmt::format("is larger than the {} bytes ({} MiB) an input file may hold", limit, limit >> 20);
}

// Closes on every path out of read_input_file.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

FileText read_input_file(const std::filesystem::path& file, std::uintmax_t limit) {
  FileText out;
  auto refuse = [&](std::string problem) {
    out.problem = std::move(problem);
    return out;
  };
  if (file.empty()) return refuse("an empty path names no file");

  // Opening a FIFO for reading waits for a writer inside open() itself, so the type comes first.
  struct stat before {};
  if (::stat(file.c_str(), &before) != 0) {
    const int error = errno;
    return refuse(error == ENOENT ? "does not exist" : "cannot be read: " + errno_words(error));
  }
  if (std::string p = type_problem(before.st_mode); !p.empty()) return refuse(std::move(p));
  if (static_cast<std::uintmax_t>(before.st_size) > limit) return refuse(too_large(limit));

  // O_NONBLOCK covers a file swapped for a FIFO between the stat and the open; fstat then catches it.
  const Descriptor in{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (in.fd < 0) return refuse("cannot be read: " + errno_words(errno));
  struct stat opened {};
  if (::fstat(in.fd, &opened) != 0) return refuse("cannot be read: " + errno_words(errno));
  if (std::string p = type_problem(opened.st_mode); !p.empty()) return refuse(std::move(p));

  // The size is only a hint (files under /proc report 0, a log may grow while read): the limit is
  // enforced on the bytes actually read.
  // The room past the end is for the scene loader's JSON parser, which reads a little beyond the text.
  constexpr std::size_t kParserRoom = 64;
  std::string text;
  text.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(opened.st_size, limit)) + kParserRoom);
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(in.fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return refuse("cannot be read: " + errno_words(errno));
    }
    if (n == 0) break;
    if (text.size() + static_cast<std::size_t>(n) > limit) return refuse(too_large(limit));
    text.append(buf, static_cast<std::size_t>(n));
  }
  out.text = std::move(text);
  return out;
}

}  // namespace convoy
