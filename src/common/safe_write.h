#pragma once

#include <optional>
#include <string>
#include <string_view>

// Writing a whole file so that a failure never costs the file it replaces.
namespace orvellan {

// The step of a safe write that failed.
enum class WriteStep {
  OpenFolder,       // the target's folder (missing, or not a folder)
  InspectTarget,    // the target, or a symbolic link on the way to it
  CreateTemporary,  // the temporary file beside the target
  CopyPermissions,  // the target's permission bits onto the temporary file
  Write,
  Sync,
  Close,
  Rename,      // the temporary file over the target
  SyncFolder,  // after the rename: the new bytes are in place, but a crash may lose the rename
};

struct WriteFailure {
  WriteStep step;
  int number;  // errno
  friend bool operator==(const WriteFailure&, const WriteFailure&) = default;
};

// Writes the bytes to the path through a temporary file in the same folder,
// synced and renamed over the target. A symbolic link is followed: the file
// it points at is replaced and the link stays. An existing target keeps its
// permission bits; a new one gets 0666 less the umask. On a failure before
// the rename the temporary file is removed and an existing target is left as
// it was. Nothing on success.
std::optional<WriteFailure> WriteFileSafely(const std::string& path, std::string_view bytes);

// The system's description of the failure's cause, e.g. "File too large".
std::string Description(const WriteFailure& failure);

// The step's name, for logs and tests.
std::string_view StepName(WriteStep step);

}  // namespace orvellan
