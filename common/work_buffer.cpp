// SPDX-License-Identifier: BSD-2-Clause
// The one work buffer, in zero-initialised storage as the reader expects it.
#include "common/work_buffer.h"

WorkBuffer work_buffer;
