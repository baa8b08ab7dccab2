// Qt's database driver warnings that are no news to the user.
#pragma once

// Drops the MySQL driver's warning that a prepared statement could not be freed: it comes when a
// statement is let go after its connection broke, which the program has already told in its own
// words. Every other message goes on to the handler installed before.
void quietenDriverWarnings();
