// DBNavigator: first / prior / next / last / refresh buttons that move a query's current row.
#pragma once

#include <QWidget>

class Query;
class QToolButton;

class DBNavigator : public QWidget {
    Q_OBJECT
  public:
    enum Button { First = 0x1, Prior = 0x2, Next = 0x4, Last = 0x8, Refresh = 0x10 };
    Q_DECLARE_FLAGS(Buttons, Button)

    explicit DBNavigator(QWidget* parent = nullptr,
                         Buttons shown = Buttons(First | Prior | Next | Last | Refresh));

    void setQuery(Query* query);
    Query* query() const { return query_; }
    // The button of that kind (objectName "First", "Prior", "Next", "Last", "Refresh"), or nullptr
    // when it is not shown.
    QToolButton* button(Button which) const;

  private:
    void updateButtons();

    Query* query_ = nullptr;
    QToolButton* first_ = nullptr;
    QToolButton* prior_ = nullptr;
    QToolButton* next_ = nullptr;
    QToolButton* last_ = nullptr;
    QToolButton* refresh_ = nullptr;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DBNavigator::Buttons)
