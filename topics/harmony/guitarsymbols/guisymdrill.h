#pragma once
// The guitar chord symbol drill: a chord shown as tablature and up to four chord symbols, one of which
// it is. Silent; the result page shows the tablature of the right symbol and of a wrong choice.
#include "records/catalogue/guitarsymbol.h"
#include "topicsframework/drill.h"

#include <QStringList>

class TMGuiSymDrill : public TDrill
{
    Q_OBJECT
public:
    TMGuiSymDrill(TRegisteredTopic *topic, QObject *parent);

    QString generateQuestion() override;
    QString drillInfo() override;
    QString isAnswerCorrect() override;
    IDrillResultPage *buildResultForm(QWidget *parent) override;

    // The six string codes of a symbol, high E first.
    static QStringList strings(const TGuitarSymbol *symbol);
    const TGuitarSymbol *correctSymbol() const;
    const TGuitarSymbol *chosenSymbol() const;

    TGuitarSymbolList drawn{false};
    int correctIndex = -1;
    int chosenIndex = -1;
};
