#include "window/desktop_app.h"

#include <spawn.h>
#include <sys/wait.h>

#include <string>

#include <fmt/format.h>

#include "core/log.h"

extern char** environ;

namespace convoy {

bool DesktopApp::open_url(std::string_view url) {
  if (!AppServices::open_url(url)) return false;
  std::string address(url);
  char opener[] = "xdg-open";
  char* argv[] = {opener, address.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0) {
    if (log_) log_->error.write(fmt::format("open url: no desktop opener (xdg-open) for {}", url));
    return true;  // the game asked and was heard; the desktop could not follow
  }
  // The opener hands over to the browser and exits; reaped at once so no zombie stays behind.
  int status = 0;
  waitpid(pid, &status, 0);
  return true;
}

}  // namespace convoy
