// TForm14: the monthly charge template ("Havi előírás sablon"), with the generation, dating and
// posting behind its first three buttons.
#pragma once

#include "charges/charge_list_dialog.h"

class TForm14 : public ChargeListDialog {
    Q_OBJECT
  public:
    TForm14(QWidget* parent, TData& data, UserMessages& messages);

    QPushButton *Button4, *Button6, *Button7;

    void Button4Click();  // generation
    void Button6Click();  // dating
    void Button7Click();  // posting

  protected:
    std::unique_ptr<ChargeEditor> createEditor() override;
};
