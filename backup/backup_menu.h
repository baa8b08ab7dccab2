// The main menu's "Mentés" and "Visszatöltés": a file chosen, the backup written or loaded.
#pragma once

class QWidget;
class TData;
class UserMessages;

// Asks for the file (the books' name and today's date offered) and writes the backup into it.
void backupBooksFromMenu(QWidget* parent, TData& data);
// Asks for a backup (in the automatic backups' folder first), then restores it after the
// question that names its date; the books are opened again after.
void restoreBooksFromMenu(QWidget* parent, TData& data);

// The same, telling through the given messages (tests record them).
void backupBooks(QWidget* parent, TData& data, UserMessages& messages);
void restoreBooks(QWidget* parent, TData& data, UserMessages& messages);
