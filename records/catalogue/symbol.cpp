/*
 * Loads, translates and serves two picture catalogues, notation symbols from C_SYMBOL and
 * ornaments from C_ORNAMENT, each kept in a process-wide list. Each table is mapped to its record
 * type by a column table built once. load reads every row, translates the shown texts from their
 * stored copies and re-sorts the list by the translated text. The lists look records up by number
 * and fill borrowed, non-owning lists from number lists or ornament groups. Stored PNG bytes are
 * decoded and scaled for the screen on every pixmap request.
 */
#include "records/catalogue/symbol.h"

#include "database/columntable.h"
#include "database/schemacache.h"
#include "database/translationcontext.h"
#include "records/catalogue/term.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace {

int halfUp(double value)
{
    // Rounds halves upward, also for negatives: 99.5 gives 100 and -0.5 gives 0.
    return int(std::floor(value + 0.5));
}

const TColumnTable<TSymbol> &symbolColumns()
{
    // Built once on first use. Each of the eight answer columns stores its text in both answers
    // and storedAnswers, and the value read back for the column is always the stored, untranslated
    // copy.
    static const TColumnTable<TSymbol> table = [] {
        static const char *const answerNames[8] = {"ANSWER_1", "ANSWER_2", "ANSWER_3", "ANSWER_4",
                                                   "ANSWER_5", "ANSWER_6", "ANSWER_7", "ANSWER_8"};
        static const char *const ratingNames[8] = {"RATING_1", "RATING_2", "RATING_3", "RATING_4",
                                                   "RATING_5", "RATING_6", "RATING_7", "RATING_8"};
        TColumnTable<TSymbol> t;
        t.key("SYMBOL_NUM", &TSymbol::SYMBOL_NUM);
        t.text("QUESTION_TEXT", &TSymbol::text).stored(&TSymbol::storedText);
        t.integer("CATEGORY", &TSymbol::CATEGORY);
        t.boolean("EDITABLE", &TSymbol::EDITABLE);
        t.bytes("QUESTION", &TSymbol::image);
        for (int i = 0; i < 8; ++i) {
            t.text(answerNames[i], [i](const TSymbol &r) { return r.storedAnswers[i]; },
                   [i](TSymbol &r, const QString &v) { r.answers[i] = r.storedAnswers[i] = v; });
            t.integer(ratingNames[i], [i](const TSymbol &r) { return r.ratings[i]; },
                      [i](TSymbol &r, const int &v) { r.ratings[i] = v; });
        }
        return t;
    }();
    return table;
}

const TColumnTable<TOrnament> &ornamentColumns()
{
    static const TColumnTable<TOrnament> table = [] {
        TColumnTable<TOrnament> t;
        t.text("QUESTION_TEXT", &TOrnament::text).stored(&TOrnament::storedText);
        t.key("ORNAMENT_NUM", &TOrnament::ORNAMENT_NUM);
        t.text("ORN_DESC", &TOrnament::description).stored(&TOrnament::storedDescription);
        t.integer("ORNAMENT_GROUP", &TOrnament::ORNAMENT_GROUP);
        t.integer("ORNAMENT_TYPE", &TOrnament::ORNAMENT_TYPE);
        t.boolean("USE_IN_TYPE_QUESTIONS", &TOrnament::USE_IN_TYPE_QUESTIONS);
        t.bytes("QUESTION", &TOrnament::QUESTION);
        t.bytes("ANSWER", &TOrnament::ANSWER);
        t.bytes("QUESTION_ACC", &TOrnament::QUESTION_ACC);
        t.bytes("ANSWER_ACC", &TOrnament::ANSWER_ACC);
        t.bytes("ANSWER_TURN", &TOrnament::ANSWER_TURN);
        return t;
    }();
    return table;
}

QPixmap decodePng(const QByteArray &bytes)
{
    QPixmap pixmap;
    // Empty bytes skip decoding. Both empty bytes and data that is not a valid PNG give a null
    // pixmap.
    if (!bytes.isEmpty())
        pixmap.loadFromData(bytes, "PNG");
    return pixmap;
}

template <typename T>
void sortByShownText(QList<T *> &items)
{
    // std::sort is not stable, so items whose texts differ only in case end up in no fixed order.
    std::sort(items.begin(), items.end(), [](const T *a, const T *b) { return a->text.compare(b->text, Qt::CaseInsensitive) < 0; });
}

} // namespace

// ------------------------------------------------------------------------------------------ symbols

QStringList TSymbol::categoryNames()
{
    return {tr("Time and Tempo"), tr("Dynamics"), tr("Style"), tr("Pitch"), tr("Notes"), tr("Flow of the Music"),
            tr("Other")};
}

QString TSymbol::correctAnswer() const
{
    // The first answer rated 1 is the correct one; the result is empty when no rating is 1.
    for (int i = 0; i < 8; ++i)
        if (ratings[i] == 1)
            return answers[i];
    return QString();
}

int TSymbol::randomAnswerIndex(int rating) const
{
    // Returns -1 when no answer has the given rating.
    return randomIndexWithRating(ratings, rating);
}

int TSymbol::textMaxLength(const QSqlDatabase &connection)
{
    return fieldLength(connection, QStringLiteral("C_SYMBOL"), QStringLiteral("QUESTION_TEXT"));
}

QPixmap TSymbol::pixmap(double scale, double devicePixelRatio) const
{
    QPixmap result = decodePng(image);
    if (result.isNull())
        return result;
    // Stored images are four times their shown size, so scale 4 keeps the pixels untouched. Scale
    // 2 on a 400 by 200 image gives 200 by 100, and odd products round half up.
    const double factor = scale * 0.25;
    if (factor != 1.0)
        result = result.scaled(halfUp(result.width() * factor), halfUp(result.height() * factor), Qt::IgnoreAspectRatio,
                               Qt::SmoothTransformation);
    // The ratio is set even when no scaling happened, so the logical size is always the pixel size
    // divided by it.
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

TSymbolList &TSymbolList::instance()
{
    // A function-local static, built on the first call and shared by every caller.
    static TSymbolList list;
    return list;
}

bool TSymbolList::load(TTaskResult &result, const QSqlDatabase &connection)
{
    // The list is cleared first, so a failed query leaves it empty and load returns false.
    clear();
    TSqlQuery query(connection);
    if (!query.execSql(result, QStringLiteral("SELECT * FROM C_SYMBOL ORDER BY UPPER(QUESTION_TEXT)")))
        return false;
    // Column positions come from the result's record once and are reused for every row.
    const auto positions = symbolColumns().positions(query.record());
    while (query.next()) {
        auto *symbol = new TSymbol;
        symbolColumns().read(query, positions, *symbol);
        append(symbol);
    }
    // The query's UPPER ordering applies to the stored texts; translate re-sorts by the translated
    // ones.
    translate();
    return true;
}

void TSymbolList::translate()
{
    // Every symbol is translated, whatever its number.
    for (TSymbol *symbol : items) {
        symbol->text = translateInNamedContext("c_symbol.question_text", symbol->storedText);
        for (int i = 0; i < 8; ++i)
            symbol->answers[i] = translateInNamedContext("c_symbol.answer_1", symbol->storedAnswers[i]);
    }
    sortByText();
}

void TSymbolList::sortByText()
{
    sortByShownText(items);
}

TSymbol *TSymbolList::findSymbol(int number) const
{
    for (TSymbol *symbol : items)
        if (symbol->SYMBOL_NUM == number)
            return symbol;
    return nullptr;
}

QList<int> TSymbolList::numbers(const TSymbolList &list)
{
    QList<int> out;
    // Numbers come out in the list's current order.
    for (const TSymbol *symbol : list)
        out.append(symbol->SYMBOL_NUM);
    return out;
}

void TSymbolList::selectByNumbers(TSymbolList &target, const QList<int> &numbers) const
{
    target.clear();
    // The target only borrows symbols owned by this list, so it is made non-owning. It follows the
    // order of numbers, skips unknown numbers and repeats a symbol whose number is listed twice.
    target.owning = false;
    for (int number : numbers)
        if (TSymbol *symbol = findSymbol(number))
            target.append(symbol);
}

// ---------------------------------------------------------------------------------------- ornaments

QPixmap TOrnament::fitToScreen(const QPixmap &pixmap, double devicePixelRatio)
{
    if (pixmap.isNull())
        return pixmap;
    // At ratio 2 or more, the full stored pixels are kept, and the ratio of 2 halves the logical
    // size: a 200 by 100 image shows as 100 by 50.
    if (devicePixelRatio >= 2.0) {
        QPixmap copy = pixmap;
        copy.setDevicePixelRatio(2.0);
        return copy;
    }
    // Below ratio 2, the pixels themselves are halved, rounding half up, and then shown one to
    // one.
    QPixmap scaled = pixmap.scaled(halfUp(pixmap.width() * 0.5), halfUp(pixmap.height() * 0.5), Qt::IgnoreAspectRatio,
                                   Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(1.0);
    return scaled;
}

QPixmap TOrnament::questionPixmap(bool useAccidentals, double devicePixelRatio) const
{
    // The accidental variant is used only when it is asked for and its bytes are present;
    // otherwise the plain question is used.
    const QByteArray &bytes = useAccidentals && !QUESTION_ACC.isEmpty() ? QUESTION_ACC : QUESTION;
    return fitToScreen(decodePng(bytes), devicePixelRatio);
}

QPixmap TOrnament::answerPixmap(bool useAccidentals, bool useTurn, double devicePixelRatio) const
{
    const QByteArray *bytes = &ANSWER;
    // Accidentals take precedence over the turn variant. Each falls back to the plain answer when
    // its bytes are empty, so asking for both with no accidental image gives the turn.
    if (useAccidentals && !ANSWER_ACC.isEmpty())
        bytes = &ANSWER_ACC;
    else if (useTurn && !ANSWER_TURN.isEmpty())
        bytes = &ANSWER_TURN;
    return fitToScreen(decodePng(*bytes), devicePixelRatio);
}

TOrnamentList &TOrnamentList::instance()
{
    static TOrnamentList list;
    return list;
}

bool TOrnamentList::load(TTaskResult &result, const QSqlDatabase &connection)
{
    // The list is cleared first, so a failed query leaves it empty and load returns false.
    clear();
    TSqlQuery query(connection);
    if (!query.execSql(result, QStringLiteral("SELECT * FROM C_ORNAMENT ORDER BY UPPER(QUESTION_TEXT)")))
        return false;
    const auto positions = ornamentColumns().positions(query.record());
    while (query.next()) {
        auto *ornament = new TOrnament;
        ornamentColumns().read(query, positions, *ornament);
        append(ornament);
    }
    translate();
    return true;
}

void TOrnamentList::translate()
{
    for (TOrnament *ornament : items) {
        // Every ornament's name and description are translated, whatever its number.
        ornament->text = translateInNamedContext("c_ornament.question_text", ornament->storedText);
        ornament->description = translateInNamedContext("c_ornament.orn_desc", ornament->storedDescription);
    }
    sortByText();
}

void TOrnamentList::sortByText()
{
    sortByShownText(items);
}

TOrnament *TOrnamentList::findOrnament(int number) const
{
    for (TOrnament *ornament : items)
        if (ornament->ORNAMENT_NUM == number)
            return ornament;
    return nullptr;
}

TOrnament *TOrnamentList::findByType(int type) const
{
    // Returns the first match in the current order, which is by shown text once translate has run.
    for (TOrnament *ornament : items)
        if (ornament->ORNAMENT_TYPE == type)
            return ornament;
    return nullptr;
}

QList<int> TOrnamentList::numbers(const TOrnamentList &list)
{
    QList<int> out;
    for (const TOrnament *ornament : list)
        out.append(ornament->ORNAMENT_NUM);
    return out;
}

void TOrnamentList::selectByNumbers(TOrnamentList &target, const QList<int> &numbers) const
{
    target.clear();
    // The target only borrows ornaments owned by this list. Its order follows numbers, and unknown
    // numbers are skipped.
    target.owning = false;
    for (int number : numbers)
        if (TOrnament *ornament = findOrnament(number))
            target.append(ornament);
}

void TOrnamentList::selectSameGroup(TOrnamentList &target, int group, int excludedNumber) const
{
    target.clear();
    target.owning = false;
    // Keeps the whole group except one number; passing a number that no ornament has keeps every
    // member of the group.
    for (TOrnament *ornament : items)
        if (ornament->ORNAMENT_GROUP == group && ornament->ORNAMENT_NUM != excludedNumber)
            target.append(ornament);
}

void TOrnamentList::selectOtherGroups(TOrnamentList &target, int group) const
{
    target.clear();
    target.owning = false;
    // Keeps every ornament outside the group, in the list's order.
    for (TOrnament *ornament : items)
        if (ornament->ORNAMENT_GROUP != group)
            target.append(ornament);
}

QStringList TOrnamentList::typeNames()
{
    return {tr("Trill"), tr("Turn"), tr("Inverted Turn"), tr("Appoggiatura"), tr("Acciaccatura"), tr("Upper Mordent"),
            tr("Lower Mordent")};
}
