// SPDX-License-Identifier: MIT
#pragma once

namespace host {

// SIGINT and SIGTERM ask the run to end (the frame loop checks stopSignal() and the run ends as
// it does at its end, the settings written); a second one ends the process at once. They are
// caught even when the shell that started the host ignores them, as it does for a background
// job. SIGXFSZ is ignored: a write past a file-size limit then fails like a write to a full
// disk, which the writers handle, instead of killing the process.
void installSignalHandlers();

// The signal that asked the run to end, or 0.
int stopSignal();

}  // namespace host
