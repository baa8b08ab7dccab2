// The partner range of the statement and letter dialogs: the from and to partner code boxes with
// their picker buttons and detail labels, and the stairwell check list whose checked lines fill
// them.
#pragma once

#include "statements/stairwell_ranges.h"

#include <QListWidget>
#include <QObject>
#include <functional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class TData;
class UserMessages;

namespace statements {
class PartnerCodeInput;
}

// The stairwell check list: reports the release of the mouse button over it, after the click has
// toggled its box.
class StairwellCheckList : public QListWidget {
  public:
    explicit StairwellCheckList(QWidget* parent);
    std::function<void()> onMouseUp;
    // True while a release is being handled: a box it toggles is followed by onMouseUp.
    bool releasing() const { return releasing_; }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    bool releasing_ = false;
};

// A widget the group makes for the dialog: the dialog's member that keeps it, and its object name.
template <class Widget>
struct Named {
    Widget** member = nullptr;
    const char* name = nullptr;
};

// The dialogs place the boxes and the list on pages of their own, so the group makes them in
// steps, each where the dialog's tab order wants it, and wires the checks last.
class PartnerRangeGroup : public QObject {
  public:
    // A code box: its picker button, the box, and the labels the partner's details go to (only
    // the named ones are made).
    struct Box {
        Named<QPushButton> button{};
        Named<QLineEdit> edit{};
        Named<QLabel> name{}, address{}, area{}, persons{};
    };

    PartnerRangeGroup(QWidget* form, TData& data, UserMessages& messages);

    // "Partnertól" and "Partnerig" with their boxes on page, in a grid for the page's layout. A
    // box's labels fill the column beside it top to bottom (name, address), then the next column
    // (floor area, persons); detailWidth is the least width of the first column (0: none).
    QGridLayout* makeBoxes(QWidget* page, const Box& from, const Box& to, int detailWidth);
    // The list (CheckListBox1) on page, then its "Mind " and "Egyiksem" buttons where named.
    StairwellCheckList* makeList(QWidget* page, const QString& toolTip = {},
                                 Named<QPushButton> all = {}, Named<QPushButton> none = {});
    // The code checks of both boxes on leaving them. Only the other box of the range depends on
    // a box: leaving for it tells an unknown code and sends the focus back; leaving for the check
    // list, another page or any other box only fills or empties the labels, and an empty box
    // (one the check list may yet fill) is never told. Runs check both boxes themselves.
    void checkCodes(QPushButton* cancel);

    // The lines of lepcsohazak.txt from the working folder, every one unchecked.
    void loadStairwells(statements::ListOrder order);
    // Copies the codes of every checked line, in list order, into the two boxes (so the last one
    // wins), then checks the from code and the to code in turn: an unknown code is told (once
    // for each set of checked lines) and the check stops there; the focus stays in the list.
    // With none checked the boxes keep their texts and their labels follow them, untold.
    void fillFromCheckedLines();
    void clearDetails();

  private:
    struct Made {
        QPushButton* button = nullptr;
        QLineEdit* edit = nullptr;
        QLabel *name = nullptr, *address = nullptr, *area = nullptr, *persons = nullptr;
    };
    Made makeBox(QWidget* page, QGridLayout* grid, int row, const QString& text, const Box& box);
    statements::PartnerCodeInput* makeCheck(const Made& made, const Made& other,
                                            QPushButton* cancel);

    QWidget* form_;
    TData& data_;
    UserMessages& messages_;
    Made from_, to_;
    StairwellCheckList* list_ = nullptr;
    statements::PartnerCodeInput* fromCheck_ = nullptr;
    statements::PartnerCodeInput* toCheck_ = nullptr;
    QStringList told_;  // the checked lines whose unknown code was last told
};
