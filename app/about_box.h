// TAboutBox: the splash shown for one second while the program starts.
#pragma once

#include <QDialog>

class QTimer;
struct SiteSettings;

class TAboutBox : public QDialog {
    Q_OBJECT
  public:
    TAboutBox(const SiteSettings& site, QWidget* parent = nullptr);
    QTimer* Timer1 = nullptr;

  private:
    void Timer1Timer();
};
