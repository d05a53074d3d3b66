// Giving a file written to replace another the owner, group and permissions of the file it
// replaces.
//
// A file replaced through a new file and a rename belongs to whoever wrote the new file, with
// that writer's group. In a folder that several users share (a class folder in which a teacher
// records results in a student's report) the owner could then no longer read his own file. So
// the new file gets the old one's owner where the system allows it (only the superuser may give
// a file to another user), its group (a user may give a file any group he belongs to), and then
// its permissions; and where the old owner or the old group would still lose access that the
// old file gave them, the replacement is refused.
#pragma once
#include <sys/types.h>

#include "notation/FileIO.h"

struct stat;

// Gives the new file open as fd the owner, group and permissions of the old file whose status
// is `old`. Fails with EFileProblem::Ownership when the new file would leave the old file's
// owner or group unable to read or write what they could before, or with the system's error.
CFileResult TakeOverOwnership(int fd, const struct stat& old);

// True when the user uid belongs to the group gid. For a user the system does not know,
// `assumed` is the answer.
bool UserInGroup(uid_t uid, gid_t gid, bool assumed);
