// Texts of the windows show whole: column header sections grow to their header text when the window
// shows and again when a window reloads its columns; date fields take their longest date.
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "support/testmain.h"
#include "ui/textfit.h"
#include "ui/velnorform.h"

namespace {

// Builds a four-column tree with clipped headers. Column 0 stretches, and columns 1 to 3 are fixed
// at 20 px, narrower than their header texts. Column 3 is then made Interactive, which keeps its
// 20 px, so the dialog starts with clipped sections in both Fixed and Interactive modes.
class TreeDialog : public TVelnorForm
{
public:
    TreeDialog()
    {
        auto *layout = new QVBoxLayout(this);
        tree = new QTreeWidget(this);
        layout->addWidget(tree);
        tree->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Activity"), QStringLiteral("Correct"),
                               QStringLiteral("Time Limit")});
        // With the last section not stretching, the header cannot widen column 3 by itself and
        // hide that it is clipped.
        tree->header()->setStretchLastSection(false);
        tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int c = 1; c < 4; ++c) {
            tree->header()->setSectionResizeMode(c, QHeaderView::Fixed);
            tree->header()->resizeSection(c, 20);
        }
        tree->header()->setSectionResizeMode(3, QHeaderView::Interactive);
    }
    // Empty, because the texts never change.
    void retranslate() override {}
    QTreeWidget *tree = nullptr;
};

// The sections narrower than their header text: "text (width < needed)".
QStringList clipped(const QHeaderView *header)
{
    QStringList out;
    // Hidden sections are skipped, and a section with no header text never counts. For example, a
    // 20 px Time Limit section that needs 70 px yields "Time Limit (20 < 70)".
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i))
            continue;
        const QString text = header->model()->headerData(i, Qt::Horizontal).toString();
        if (!text.isEmpty() && header->sectionSize(i) < headerTextWidth(header, i))
            out << QStringLiteral("%1 (%2 < %3)").arg(text).arg(header->sectionSize(i)).arg(headerTextWidth(header, i));
    }
    return out;
}

} // namespace

class TstTextFit : public QObject
{
    Q_OBJECT
private slots:
    void neededWidthHoldsTheText()
    {
        QTreeWidget tree;
        tree.setHeaderLabels({QStringLiteral("Description"), QStringLiteral("%")});
        const QFontMetrics fm(tree.header()->font());
        // The width needed for a header is more than the bare text advance, leaving room around
        // the text. A longer text needs more than a shorter one.
        QVERIFY(headerTextWidth(tree.header(), 0) > fm.horizontalAdvance(QStringLiteral("Description")));
        QVERIFY(headerTextWidth(tree.header(), 0) > headerTextWidth(tree.header(), 1));
        // A section the header does not have gives 0, as does a null header.
        QCOMPARE(headerTextWidth(tree.header(), 5), 0);
        QCOMPARE(headerTextWidth(nullptr, 0), 0);
    }

    void aShownWindowWidensNarrowSections()
    {
        TreeDialog dialog;
        // The sections are clipped before the show and must all fit once the window is exposed, so
        // the fitting happens at show time, not in the constructor.
        QVERIFY(!clipped(dialog.tree->header()).isEmpty());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY2(clipped(dialog.tree->header()).isEmpty(), qPrintable(clipped(dialog.tree->header()).join(", ")));
        // A wide section stays as wide as it was.
        dialog.tree->header()->resizeSection(2, 300);
        keepTextsWhole(&dialog);
        QCOMPARE(dialog.tree->header()->sectionSize(2), 300);
    }

    void reloadedColumnsAreFittedAgain()
    {
        TreeDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The window changes its columns after it showed, as a page does for another kind of record.
        dialog.tree->setColumnCount(6);
        dialog.tree->setHeaderLabels({QStringLiteral("Entry #"), QStringLiteral("Description"), QStringLiteral("Type"),
                                      QStringLiteral("Level"), QStringLiteral("Questions"), QStringLiteral("Marks")});
        for (int c = 1; c < 6; ++c) {
            dialog.tree->header()->setSectionResizeMode(c, QHeaderView::Fixed);
            dialog.tree->header()->resizeSection(c, 15);
        }
        QVERIFY2(QTest::qWaitFor([&] { return clipped(dialog.tree->header()).isEmpty(); }, 30000),
                 qPrintable(clipped(dialog.tree->header()).join(", ")));
    }

    void aModelsHeaderTextChangeIsFitted()
    {
        TreeDialog dialog;
        auto *view = new QTableView(&dialog);
        dialog.layout()->addWidget(view);
        QStandardItemModel model(2, 2);
        model.setHorizontalHeaderLabels({QStringLiteral("A"), QStringLiteral("B")});
        view->setModel(&model);
        // With Interactive mode the sections keep the sizes set on them instead of being laid out
        // by the header.
        view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Section 0 is shrunk after the show and then given a longer title through the model, so
        // only a fit that follows the model's header change can widen it.
        view->horizontalHeader()->resizeSection(0, 10);
        model.setHeaderData(0, Qt::Horizontal, QStringLiteral("A much longer column title"));
        QVERIFY2(QTest::qWaitFor([&] { return clipped(view->horizontalHeader()).isEmpty(); }, 30000),
                 qPrintable(clipped(view->horizontalHeader()).join(", ")));
    }

    // A date field with a pop-up calendar shows its longest date whole, also when the window set a
    // smaller width for it before its style and font were known.
    void dateFieldsShowTheirLongestText()
    {
        TreeDialog dialog;
        auto *edit = new QDateEdit(&dialog);
        edit->setCalendarPopup(true);
        // With this format and date, an English locale shows exactly the string measured below.
        edit->setDisplayFormat(QStringLiteral("dddd d MMMM yyyy"));
        edit->setDate(QDate(2026, 9, 30));
        edit->setMaximumWidth(QWIDGETSIZE_MAX);
        // setFixedWidth sets both the minimum and maximum to 60. Lifting the maximum afterwards
        // leaves a 60 px minimum, a small width set before the style and font are known, which the
        // fit must override.
        edit->setFixedWidth(60);
        edit->setMaximumWidth(QWIDGETSIZE_MAX);
        auto *row = new QHBoxLayout;
        row->addWidget(edit);
        // The stretch takes the spare room in the row, so the edit's width comes from its own size
        // hint and not from leftover space.
        row->addStretch(1);
        static_cast<QVBoxLayout *>(dialog.layout())->addLayout(row);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The inner line edit is measured because it is the part that draws the text.
        auto *field = edit->findChild<QLineEdit *>();
        QVERIFY(field);
        const QFontMetrics metrics(field->font());
        QTRY_VERIFY2(field->width() >= metrics.horizontalAdvance(QStringLiteral("Wednesday 30 September 2026")),
                     qPrintable(QStringLiteral("%1").arg(field->width())));
    }
};

VELNOR_TEST_CLASS(TstTextFit);
#include "tst_textfit.moc"
