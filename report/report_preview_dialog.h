// The modal report preview (pages, zoom, find, print, save as PDF) and the report call that
// shows it.
#pragma once

#include "report/report_call.h"

#include <QDialog>
#include <QImage>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QToolButton;

// The report call of every print button: prepares the report and shows it in the modal
// preview; returns when the preview closes. A missing or malformed template throws AppError
// before anything is shown (the default error handler shows its text).
void showReport(QWidget* parent, TData& data, const report::ReportRequest& request);

class ReportPreviewDialog : public QDialog {
    Q_OBJECT
  public:
    // find: the search box of frReport1's preview.
    ReportPreviewDialog(report::PreparedReport prepared, bool find, QWidget* parent = nullptr);
    ~ReportPreviewDialog() override;

    int pageCount() const { return static_cast<int>(report_.pages.size()); }
    int currentPage() const { return page_; }  // from 0
    double zoom() const { return zoom_; }      // screen pixels per page unit
    const report::PreparedReport& report() const { return report_; }

    void showPage(int page);
    // 0: whole page, -1: page width, else a factor (1 = 100%).
    void setZoomMode(double mode);
    // Moves to the next object whose text holds what (without regard to case); false when none.
    bool findNext(const QString& what);
    // Writes the report to a PDF file (the save button asks for the name first).
    void saveTo(const QString& path);

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    QHBoxLayout* buildToolbar(bool find);
    void refresh();
    void print();
    void saveAs();
    void zoomChosen(int index);

    report::PreparedReport report_;
    int page_ = 0;
    double zoomMode_ = 0;
    double zoom_ = 1;
    QRectF highlight_;
    int hitPage_ = -1, hitItem_ = -1;
    QString lastFind_;

    QScrollArea* scroll_ = nullptr;
    QLabel* pageView_ = nullptr;
    QSpinBox* pageBox_ = nullptr;
    QLabel* pageCountLabel_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QLineEdit* findBox_ = nullptr;
    QLabel* findStatus_ = nullptr;
};
