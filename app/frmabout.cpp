/*
 * Builds the about dialog in code. Four white labels sit at the bottom of a vertical layout
 * beneath an expanding spacer. The dialog shows the database and content versions read from the
 * main connection and, on the cloud, the content-option text. Its size is fixed to the splash
 * picture's logical size, and paintEvent draws the picture over the whole window after the base
 * painting. retranslate sets every label from the stored values; the constructor calls it once,
 * after those values are read.
 */
#include "app/frmabout.h"

#include "app/programstartup.h"
#include "core/programsettings.h"
#include "core/programversion.h"
#include "database/database.h"
#include "database/dbconstants.h"
#include "records/library/contentoption.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSpacerItem>
#include <QSqlDatabase>
#include <QVBoxLayout>
#include <cmath>

TfrmAbout::TfrmAbout(QWidget *parent)
    : TVelnorForm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setModal(true);
    const QString white = QStringLiteral("color: rgb(255, 255, 255);");
    // The lambda captures the style string by reference and is used only inside the constructor.
    auto makeLabel = [&](const char *name) {
        auto *label = new QLabel(this);
        label->setObjectName(QLatin1String(name));
        label->setStyleSheet(white);
        return label;
    };
    labelVersion = makeLabel("labelVersion");
    labelDBVersion = makeLabel("labelDBVersion");
    labelContentOptions = makeLabel("labelContentOptions");
    labelCopyright = makeLabel("labelCopyright");
    auto *layout = new QVBoxLayout(this);
    // The expanding spacer pushes every label to the bottom of the picture.
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    layout->addWidget(labelVersion);
    auto *row = new QHBoxLayout;
    row->addWidget(labelDBVersion);
    row->addStretch(1);
    row->addWidget(labelContentOptions);
    layout->addLayout(row);
    auto *copyrightRow = new QHBoxLayout;
    copyrightRow->addWidget(labelCopyright);
    layout->addLayout(copyrightRow);
    // Clears the form's own style sheet; each label keeps the white text colour set on it above.
    setStyleSheet(QString());

    // A failed read leaves -1 and is not reported.
    QSqlDatabase main = QSqlDatabase::database(mainConnectionName, true);
    TTaskResult result;
    // When the connection is invalid or closed, both versions stay -1 and show as -1.
    if (main.isValid() && main.isOpen())
        (void)TDatabase::readVersions(result, main, m_databaseVersion, m_contentVersion);

    m_picture = TProgramStartup::splashPixmap();
    const QPixmap &picture = m_picture;

    const TProgramSettings *settings = TProgramSettings::instance();
    if (settings->isCloud()) {
        QStringList descriptions;
        for (const TContentOption *option : TContentOptionList::instance().items)
            descriptions << option->description;
        m_contentOptions = contentOptionsText(descriptions, settings->cloudProgram.contentPackNames);
    }

    // A ratio of 0 or less is treated as 1. A 1200×800 pixmap at ratio 2 gives a 600×400 window.
    const qreal ratio = picture.devicePixelRatio() > 0 ? picture.devicePixelRatio() : 1.0;
    const QSize logical(int(std::lround(picture.width() / ratio)), int(std::lround(picture.height() / ratio)));
    // Setting equal minimum and maximum sizes makes the dialog fixed in size.
    setMinimumSize(logical);
    setMaximumSize(logical);
    adjustSize();
    retranslate();
}

TfrmAbout::~TfrmAbout() = default;

// Descriptions "A" and "B" with packs "X" give "A\nB\nContent packs: X". No descriptions give only
// the packs line, and empty pack names give only the descriptions.
QString TfrmAbout::contentOptionsText(const QStringList &optionDescriptions, const QString &contentPackNames)
{
    QString text = optionDescriptions.join(QLatin1Char('\n'));
    if (!contentPackNames.isEmpty()) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += tr("Content packs: %1").arg(contentPackNames);
    }
    return text;
}

void TfrmAbout::retranslate()
{
    const QString name = TProgramSettings::instance()->programName();
    const TProgramVersion *version = TProgramVersion::instance();
    setWindowTitle(tr("About %1").arg(name));
    labelVersion->setText(tr("%1 %2").arg(name, version->shortVersion()));
    labelDBVersion->setText(tr("DB %1, content %2").arg(m_databaseVersion).arg(m_contentVersion));
    labelContentOptions->setText(m_contentOptions);
    // Off the cloud the text is never filled, so this label stays hidden.
    labelContentOptions->setVisible(!m_contentOptions.isEmpty());
    labelCopyright->setText(version->copyright());
}

void TfrmAbout::closeEvent(QCloseEvent *e)
{
    e->accept();
}

void TfrmAbout::paintEvent(QPaintEvent *e)
{
    TVelnorForm::paintEvent(e);
    QPainter painter(this);
    // The picture is stretched to the window's rect, which is its logical size.
    painter.drawPixmap(rect(), m_picture);
}
