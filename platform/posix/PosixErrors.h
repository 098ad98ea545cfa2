#pragma once

#include "platform/files/FileError.h"

// The cause of a failure a POSIX call reported in errno.
FileErrorCause FileErrorCauseFromErrno(int error);
