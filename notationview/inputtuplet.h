#pragma once
// Asks for a tuplet ratio (left notes in the time of right, 2 to 10 each). It has no buttons: closing the
// window accepts an acceptable ratio and refuses any other with a warning, so it always ends with result 1.
#include "ui/velnorform.h"

class QLabel;
class QSpinBox;

class TfrmInputTuplet : public TVelnorForm
{
    Q_OBJECT
public:
    explicit TfrmInputTuplet(QWidget *parent = nullptr);

    void setRatio(int left, int right);
    void ratio(int &left, int &right) const;
    // Empty when the ratio is acceptable, else the message.
    QString validate() const;

    void retranslate() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *windowCaption;
    QSpinBox *edtLeft;
    QSpinBox *edtRight;
};
