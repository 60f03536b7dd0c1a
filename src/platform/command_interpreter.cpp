/*
 * Starts the command interpreter named by COMSPEC, SHELL or /bin/sh and blocks until it exits,
 * turning spawn and wait failures into the program's error codes. While the child runs, this
 * process ignores SIGINT and SIGQUIT, and the spawn attributes reset both to their defaults in the
 * child. The previous handlers are restored afterwards whether or not the spawn worked.
 */
#include "platform/command_interpreter.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/error_codes.h"

// The current environment, passed on to the interpreter unchanged.
extern char** environ;

namespace kestra::platform {

std::string CommandInterpreterPath() {
  for (const char* variable : {"COMSPEC", "SHELL"}) {
    const char* value = std::getenv(variable);
    // An empty variable counts as unset, so COMSPEC="" with SHELL=/bin/bash gives /bin/bash.
    if (value != nullptr && *value != '\0') return value;
  }
  return "/bin/sh";
}

int RunCommandInterpreter() {
  const std::string path = CommandInterpreterPath();
  // argv[0] is the path itself; path lives until the function returns, so the pointer stays valid
  // through the spawn.
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};

  // Ctrl-C and Ctrl-\ typed in the interpreter are its own business, not ours.
  struct sigaction ignore {};
  struct sigaction oldInt {};
  struct sigaction oldQuit {};
  ignore.sa_handler = SIG_IGN;
  // The old actions are saved so that the last two calls can restore them.
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  // Ignored signals stay ignored across exec, so without this reset Ctrl-C would not reach the
  // interpreter either.
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  pid_t child = 0;
  const int spawned = posix_spawn(&child, path.c_str(), nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  int result = 0;
  if (spawned != 0) {
    // ENOMEM or EAGAIN gives 7 and any other spawn error gives 5; the child's exit status is never
    // examined, so a run that ends gives 0.
    result = spawned == ENOMEM || spawned == EAGAIN ? kOutOfMemory : kInterpreterCannotRun;
  } else {
    int status = 0;
    // A wait interrupted by a signal is retried; any other wait failure is reported as 57.
    while (waitpid(child, &status, 0) < 0) {
      if (errno != EINTR) {
        result = kDeviceIoError;
        break;
      }
    }
  }
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  return result;
}

}  // namespace kestra::platform
