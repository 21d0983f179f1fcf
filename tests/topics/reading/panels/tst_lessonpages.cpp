// The lesson pages in the source tree, read as the lesson viewer reads their object elements: each
// element must mean what its author wrote. The viewer splits an element at blanks, takes a value
// without its double quotes only when it starts and ends with one, and applies the parameters last
// attribute first, so a quoted value with a blank, a value in single quotes, a parameter no property
// takes or a chord list written after the flags that shape it all go wrong without a word. Every
// reference panel has a page, and each page's panels open over the supplied catalogues with the
// entries the page names.
#include "panelstestutil.h"

#include "runtime/panelregistry.h"
#include "support/testmain.h"
#include "uiwidgets/tlistwidget.h"

#include <QDirIterator>
#include <QFile>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// The widgets of other areas that lesson pages may embed besides the reference panels.
const QStringList otherObjectTypes = {QStringLiteral("notation"), QStringLiteral("play_blob"),
                                      QStringLiteral("guitar_tab")};

const QStringList referencePanelTypes = {
    QStringLiteral("absolute_pitch_info"), QStringLiteral("chord_info"),  QStringLiteral("harmony_chords_info"),
    QStringLiteral("choscarel_info"),      QStringLiteral("concept_info"), QStringLiteral("guitar_symbol_info"),
    QStringLiteral("inskey_info"),         QStringLiteral("inskno_info"),  QStringLiteral("insrec_info"),
    QStringLiteral("polrhy_info"),         QStringLiteral("scale_info"),   QStringLiteral("scale_home_info"),
    QStringLiteral("symbol_info"),         QStringLiteral("term_info")};

// A number-list parameter and the list whose rows it chooses.
const QList<QPair<QString, QString>> numberLists = {
    {QStringLiteral("chordNumbers"), QStringLiteral("chordList")},
    {QStringLiteral("conceptNumbers"), QStringLiteral("conceptList")},
    {QStringLiteral("insNumbers"), QStringLiteral("instrumentList")},
    {QStringLiteral("scaleNumbers"), QStringLiteral("scaleList")},
    {QStringLiteral("symbolNumbers"), QStringLiteral("symbolList")},
    {QStringLiteral("termNumbers"), QStringLiteral("termList")}};

struct PageObject {
    QString page;
    QString type;
    int width = 0;
    int height = 0;
    QList<QPair<QString, QString>> parameters; // in element order, values as the viewer passes them
    QStringList faults;                        // authoring faults found while reading the element
};

QString pagesRoot()
{
    return QStringLiteral(VELNOR_LESSON_PAGES_DIR);
}

QStringList lessonPages()
{
    QStringList pages;
    QDirIterator it(pagesRoot(), {QStringLiteral("*.html"), QStringLiteral("*.htm")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        pages << it.next();
    pages.sort();
    return pages;
}

bool isWholeNumber(const QString &text)
{
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}

// The object elements of a page as the viewer reads them, each with the faults of its writing.
QList<PageObject> pageObjects(const QString &path, const QString &html)
{
    static const QRegularExpression element(QStringLiteral("<object\\b([^>]*)>(.*?)</object>"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QString name = path.mid(pagesRoot().size() + 1);
    QList<PageObject> objects;
    auto it = element.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        PageObject object;
        object.page = name;
        if (!match.captured(2).isEmpty())
            object.faults << QStringLiteral("something stands between the object's tags");
        for (const QString &word : match.captured(1).split(blanks, Qt::SkipEmptyParts)) {
            const int equals = word.indexOf(QLatin1Char('='));
            if (equals <= 0) {
                object.faults << QStringLiteral("the word %1 is not name=value (a quoted value with a blank?)").arg(word);
                continue;
            }
            const QString key = word.left(equals);
            QString value = word.mid(equals + 1);
            const bool quoted = value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'));
            if (quoted)
                value = value.mid(1, value.size() - 2);
            else if (value.startsWith(QLatin1Char('"')) || value.endsWith(QLatin1Char('"')) ||
                     value.startsWith(QLatin1Char('\'')) || value.endsWith(QLatin1Char('\'')))
                object.faults << QStringLiteral("the value of %1 is not one word in double quotes").arg(key);
            if (key == QLatin1String("type"))
                object.type = value;
            else if (key == QLatin1String("width"))
                object.width = value.toInt();
            else if (key == QLatin1String("height"))
                object.height = value.toInt();
            else if (key != QLatin1String("data") && key != QLatin1String("class"))
                object.parameters.append({key, value});
        }
        objects << object;
    }
    return objects;
}

QList<PageObject> allObjects()
{
    QList<PageObject> objects;
    for (const QString &path : lessonPages()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            objects << pageObjects(path, QString::fromUtf8(file.readAll()));
    }
    return objects;
}

QString describe(const PageObject &object)
{
    return QStringLiteral("%1, %2: ").arg(object.page, object.type.isEmpty() ? QStringLiteral("(no type)") : object.type);
}

// The writable property a parameter reaches, as the viewer finds it.
QMetaProperty propertyOf(const QObject *widget, const QString &name)
{
    const QMetaObject *meta = widget->metaObject();
    for (int p = meta->propertyCount() - 1; p >= 0; --p)
        if (QString::fromLatin1(meta->property(p).name()).compare(name, Qt::CaseInsensitive) == 0)
            return meta->property(p);
    return QMetaProperty();
}

QList<int> numbersOf(const QString &text)
{
    QList<int> numbers;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        numbers << part.trimmed().toInt();
    return numbers;
}

} // namespace

class LessonPagesTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        panelstest::useLocalDevices();
        QString error;
        QVERIFY2(panelstest::loadCatalogues(error), qPrintable(error));
        if (lessonPages().isEmpty())
            QSKIP("no lesson pages in the source tree");
    }

    void everyReferencePanelHasAPage()
    {
        QStringList used;
        for (const PageObject &object : allObjects())
            used << object.type;
        for (const QString &type : referencePanelTypes)
            QVERIFY2(used.contains(type), qPrintable(type));
    }

    // What the viewer would silently misread: text inside the element, a word that is not name=value, a
    // value not in plain double quotes, an unknown type (exact case) or a size that makes no widget.
    void objectElementsAreWrittenAsTheViewerReadsThem()
    {
        const QStringList panels = panelregistry::typeNames();
        for (const PageObject &object : allObjects()) {
            QVERIFY2(object.faults.isEmpty(), qPrintable(describe(object) + object.faults.join(QStringLiteral("; "))));
            QVERIFY2(panels.contains(object.type) || otherObjectTypes.contains(object.type),
                     qPrintable(describe(object) + QStringLiteral("no widget has this type name")));
            QVERIFY2(object.width > 0 && object.height > 0, qPrintable(describe(object) + QStringLiteral("no size")));
        }
    }

    // Every parameter of a panel reaches a writable property; number lists hold whole numbers only; and
    // a chord list stands before the flags, which are applied before it and shape its names.
    void panelParametersReachTheirProperties()
    {
        for (const PageObject &object : allObjects()) {
            if (!panelregistry::isRegistered(object.type))
                continue;
            std::unique_ptr<QWidget> panel(panelregistry::create(object.type, 0));
            QVERIFY(panel);
            int chordListAt = -1;
            int firstFlagAt = -1;
            for (int i = 0; i < object.parameters.size(); ++i) {
                const QString &name = object.parameters.at(i).first;
                const QMetaProperty property = propertyOf(panel.get(), name);
                QVERIFY2(property.isValid() && property.isWritable(),
                         qPrintable(describe(object) + name + QStringLiteral(" sets nothing")));
                const QString propertyName = QString::fromLatin1(property.name());
                if (propertyName.endsWith(QLatin1String("Numbers")))
                    for (const QString &part : object.parameters.at(i).second.split(QLatin1Char(','), Qt::SkipEmptyParts))
                        QVERIFY2(isWholeNumber(part), qPrintable(describe(object) + name + QStringLiteral(" holds ") + part));
                if (propertyName == QLatin1String("chordNumbers"))
                    chordListAt = i;
                else if (property.type() == QVariant::Bool && firstFlagAt < 0)
                    firstFlagAt = i;
            }
            if (object.type == QLatin1String("chord_info") && chordListAt >= 0 && firstFlagAt >= 0)
                QVERIFY2(chordListAt < firstFlagAt,
                         qPrintable(describe(object) + QStringLiteral("chordNumbers must stand before the flags")));
        }
    }

    // Opened as the viewer opens them, the panels list exactly the entries their pages name (in any
    // order: some panels sort), or their default selection, which is never empty.
    void pagePanelsOpenWithTheEntriesTheyName()
    {
        for (const PageObject &object : allObjects()) {
            if (!panelregistry::isRegistered(object.type))
                continue;
            std::unique_ptr<QWidget> panel(panelregistry::create(object.type, 0));
            panelstest::applyParameters(panel.get(), object.parameters);
            bool named = false;
            for (const auto &numberList : numberLists) {
                // The numbers as the page writes them: a panel drops those its catalogue lacks.
                QString text;
                for (const auto &parameter : object.parameters)
                    if (parameter.first.compare(numberList.first, Qt::CaseInsensitive) == 0)
                        text = parameter.second;
                if (numbersOf(text).isEmpty())
                    continue;
                named = true;
                const auto *list = panel->findChild<TListWidget *>(numberList.second);
                QVERIFY2(list, qPrintable(describe(object) + numberList.second));
                QList<int> wanted = numbersOf(text);
                QList<int> listed = panelstest::listValues(list);
                std::sort(wanted.begin(), wanted.end());
                std::sort(listed.begin(), listed.end());
                QVERIFY2(listed == wanted, qPrintable(describe(object) + numberList.first +
                                                      QStringLiteral(" names entries the catalogue lacks: ") + text));
                QVERIFY2(list->currentRow() == 0 || list->count() == 0, qPrintable(describe(object)));
            }
            const QList<TListWidget *> lists = panel->findChildren<TListWidget *>();
            if (!named && !lists.isEmpty())
                QVERIFY2(std::any_of(lists.begin(), lists.end(), [](const TListWidget *list) { return list->count() > 0; }),
                         qPrintable(describe(object) + QStringLiteral("an empty list")));
        }
    }

    // The reading above catches what it is meant to catch.
    void theReadingFindsTheFaultsOfAWrongPage()
    {
        const QString root = pagesRoot();
        const QList<PageObject> objects = pageObjects(
            root + QStringLiteral("/wrong.html"),
            QStringLiteral("<object type=\"scale_info\" width=\"10\" height=\"10\" scaleNumbers=\"1, 2\"></object>"
                           "<OBJECT type='term_info' width=\"5\" height=\"0\"> </OBJECT>"
                           "<object type=\"Chord_info\" class=\"x\" data=\"a.velml\" chordNumbers=\"1\"></object>"));
        QCOMPARE(objects.size(), 3);
        QCOMPARE(objects.at(0).faults.size(), 2); // "2\"" is a word without "=", "\"1," an unclosed quote
        QCOMPARE(objects.at(1).faults.size(), 2); // single quotes, something between the tags
        QCOMPARE(objects.at(1).height, 0);
        QVERIFY(objects.at(2).faults.isEmpty());
        QVERIFY(!panelregistry::isRegistered(objects.at(2).type));
        QCOMPARE(objects.at(2).parameters, (QList<QPair<QString, QString>>{{"chordNumbers", "1"}}));
    }
};

VELNOR_TEST_CLASS(LessonPagesTest);
#include "tst_lessonpages.moc"
