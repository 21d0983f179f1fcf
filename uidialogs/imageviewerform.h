#pragma once
// A resizable window that shows one picture, scaled to the window.
#include <QPixmap>

#include "ui/velnorform.h"

class QGridLayout;
class TLabelWidget;

class TImageViewerForm : public TVelnorForm
{
    Q_OBJECT
public:
    explicit TImageViewerForm(const QPixmap &pixmap, QWidget *parent = nullptr);
    void retranslate() override;

    TLabelWidget *imageLabel() const { return m_imageLabel; }

private:
    QGridLayout *m_gridLayout = nullptr;
    TLabelWidget *m_imageLabel = nullptr;
};
