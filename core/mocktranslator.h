#pragma once
// A translator that translates nothing but swaps the case of every ASCII letter, so that every text
// that passes through translation shows on screen ("en_IV").
#include <QTranslator>

class TMockTranslator : public QTranslator
{
    Q_OBJECT
public:
    explicit TMockTranslator(QObject *parent = nullptr) : QTranslator(parent) {}
    ~TMockTranslator() override;

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }

    // The source text (Latin-1) with A-Z and a-z swapped; everything else unchanged.
    static QString swapCase(const char *sourceText);
};
