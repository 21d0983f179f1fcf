/*
 * Builds a dialog with one TLabelWidget in a grid layout, told to scale its image to fit, and
 * hands it the picture.
 */
#include "uidialogs/imageviewerform.h"

#include <QCoreApplication>
#include <QGridLayout>

#include "uiwidgets/tlabelwidget.h"

TImageViewerForm::TImageViewerForm(const QPixmap &pixmap, QWidget *parent)
    : TVelnorForm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint
                              | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("ImageViewerForm"));
    resize(300, 150);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    m_gridLayout = new QGridLayout(this);
    m_gridLayout->setObjectName(QStringLiteral("gridLayout"));
    m_imageLabel = new TLabelWidget(this);
    m_imageLabel->setObjectName(QStringLiteral("imageLabel"));
    m_imageLabel->setResizeImageToFit(true);
    m_gridLayout->addWidget(m_imageLabel, 0, 0);
    retranslate();
    QMetaObject::connectSlotsByName(this);

    m_imageLabel->setPixmap(pixmap);
    // Each side is clamped: a 1000×50 picture gives a 600×100 minimum, so tiny images still get
    // room and large ones do not force an oversized window.
    m_imageLabel->setMinimumSize(qBound(200, pixmap.width(), 600), qBound(100, pixmap.height(), 500));
}

void TImageViewerForm::retranslate()
{
    setWindowTitle(QCoreApplication::translate("ImageViewerForm", "Image viewer"));
}
