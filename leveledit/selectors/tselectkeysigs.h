#pragma once
// TSelectKeySigs: the group box in which a level's key signatures are picked (none, 1 to 7 flats on the
// left, 1 to 7 sharps on the right) and whether the key signature is shown. Two pages offer the same
// fifteen choices: check boxes (several signatures, the default) or radio buttons (one signature);
// reading, writing and signalling go through the buttons of the page that is current, and the two
// pages keep their own check states.
//
// It copies a TLevelKeySignatures block (setKeySigs / getKeySigs; the none button writes both _0
// flags) or, for TSelectKeys, the keys of one tonality of a key list (showTonalityKeys /
// storeTonalityKeys). Nothing here validates; keySigSelected and showKeySigChanged fire on user
// clicks only.
#include "theory/key.h"

#include <QGroupBox>
#include <QList>

class QAbstractButton;
class QCheckBox;
class QFrame;
class QStackedWidget;
class TLevelKeySignatures;

class TSelectKeySigs : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(bool displayShowKeySig READ displayShowKeySig WRITE setDisplayShowKeySig DESIGNABLE true STORED true)
    Q_PROPERTY(bool selectSingle READ selectSingle WRITE setSelectSingle DESIGNABLE true STORED true)
    Q_PROPERTY(bool showKeySig READ showKeySig WRITE setShowKeySig DESIGNABLE true STORED true)
public:
    explicit TSelectKeySigs(QWidget *parent = nullptr);
    ~TSelectKeySigs() override;

    void setKeySigs(const TLevelKeySignatures &block);
    void getKeySigs(TLevelKeySignatures &block) const;
    // Unchecks the check-box page's none box, then every button of the current page.
    void clearKeySigs();
    // Checks the signatures of the keys whose tonality is listed (after clearKeySigs); keys with an
    // accidental count outside 0 to 7 are ignored.
    void showTonalityKeys(const TKeyList &keys, const QList<TTonality> &tonalities);
    // Removes the tonality's keys from the list, then (unless the selector itself is disabled) appends one key
    // per checked signature: none (sharps), 1 flat, 1 sharp, 2 flats ... 7 sharps.
    void storeTonalityKeys(TKeyList &keys, TTonality tonality) const;
    // The checked signatures of the current page in the order storeTonalityKeys appends them.
    QList<TKeySignature> checkedKeySignatures() const;

    bool displayShowKeySig() const;
    void setDisplayShowKeySig(bool display);
    bool selectSingle() const;
    void setSelectSingle(bool single);
    bool showKeySig() const;
    void setShowKeySig(bool show);

    // The current page's button of a signed accidental count (-7 flats ... 0 none ... 7 sharps).
    QAbstractButton *keyButton(int signedCount) const;
    QCheckBox *showKeySigBox() const { return m_show; }

signals:
    void keySigSelected();
    void showKeySigChanged();

private:
    void fillTable(bool single);
    void connectTable(bool connect);

    QStackedWidget *m_stack = nullptr;
    QWidget *m_multiPage = nullptr;
    QWidget *m_singlePage = nullptr;
    // [page][0 flats, 1 sharps][accidentals]; entry 0 of both rows is the page's none button.
    QAbstractButton *m_pages[2][2][8] = {};
    // The current page's buttons.
    QAbstractButton *m_table[2][8] = {};
    QFrame *m_lineShow = nullptr;
    QCheckBox *m_show = nullptr;
};
