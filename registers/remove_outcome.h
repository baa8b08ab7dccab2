// What a register's delete came to: the lists only show its messages, the CLI exits by it.
#pragma once

enum class RemoveOutcome {
    Deleted,
    InUse,   // refused: the code is in use (the warning was shown)
    Failed,  // the DELETE failed (its message was shown)
};
