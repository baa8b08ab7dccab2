// The yes/no voting sheet: its three text blocks with their defaults, the partner range it
// lists, and the whole-number reading of the size and height boxes.
#pragma once

#include <QString>

class TData;

namespace letters {

// One text block of the sheet: its text, font size (points) and height (page units).
struct TextBlock {
    QString text;
    int fontSize = 10;
    int height = 20;
};

struct VotingSheet {
    QString from;  // partner codes, both included, compared as texts
    QString to;
    TextBlock title;
    TextBlock body;
    TextBlock answer;
    // Title "Cim sor helye" 12/50, body "Szövegrész helye" 10/80, the answer line 12/25.
    static VotingSheet defaults();
};

// "Igen", 42 spaces, "Nem" and 27 spaces: the words stand over the signature column.
QString defaultAnswerLine();

// The template, read from the program's own folder.
QString votingTemplateName();

// The number in a size or height box; anything but a whole number throws AppError.
int wholeNumber(const QString& text);

// Opens the partner query (ZQ31) the sheet lists: the partners from..to in code order.
void openVotingPartners(TData& data, const QString& from, const QString& to);

}  // namespace letters
