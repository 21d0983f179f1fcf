/*
 * The language pane's setGermanNotation signal reports whether the chosen code is German, and it
 * fits TSettingsNoteNames::setGermanNotation. Each terminology pane has a setter and getter pair
 * for its value, a retranslate for its texts, and storeSettings to copy its controls into the
 * settings object.
 */
#pragma once
// The interface language pane and the three terminology panes (note and rhythm names, chord
// progressions, cadences). Each writes the settings object as soon as the user clicks; the host saves
// the row. Their setters only move controls.
#include <QWidget>

class QCheckBox;
class QFrame;
class QGroupBox;
class QRadioButton;
class TComboBox;

class TSettingsLanguage : public QWidget
{
    Q_OBJECT
public:
    explicit TSettingsLanguage(QWidget *parent = nullptr);
    ~TSettingsLanguage() override;

    void loadLanguages();
    void setLanguage(const QString &code);
    int indexOfLanguage(const QString &code) const;
    QString language() const;

    TComboBox *comboLanguage = nullptr;

signals:
    // Emitted with false when the selection leaves German and with true when it becomes German,
    // including while the combo is filled.
    void setGermanNotation(bool value);

public slots:
    void on_comboLanguage_currentIndexChanged(int index);

private:
    void selectLanguage(const QString &code);
    // Set during filling and programmatic selection, so that index changes do not load a language.
    bool m_loading = false;
    // Whether the last selection was German, so that leaving it can be signalled.
    bool m_german = false;
};

class TSettingsNoteNames : public QWidget
{
    Q_OBJECT
public:
    explicit TSettingsNoteNames(QWidget *parent = nullptr);
    ~TSettingsNoteNames() override;

    void setRhythmNames(int value);
    int rhythmNames() const;
    bool germanNotation() const;
    // Compares each control with the stored field and writes only the fields that differ.
    void storeSettings();
    // Locks the rhythm choice to US names while the interface language is German.
    void applyLanguageRules();
    void retranslate();

    QGroupBox *groupBoxOuter = nullptr;
    QRadioButton *rhythm_us = nullptr;
    QRadioButton *rhythm_uk = nullptr;
    QFrame *line = nullptr;
    QCheckBox *germanNotationBox = nullptr;

public slots:
    void setGermanNotation(bool value);
};

class TSettingsHarmony : public QWidget
{
    Q_OBJECT
public:
    explicit TSettingsHarmony(QWidget *parent = nullptr);
    ~TSettingsHarmony() override;

    void setLetterNames(bool value);
    bool letterNames() const;
    void storeSettings();
    void retranslate();

    QGroupBox *groupBoxOuter = nullptr;
    QRadioButton *chopro_figured = nullptr;
    QRadioButton *chopro_letters = nullptr;
};

class TSettingsCadence : public QWidget
{
    Q_OBJECT
public:
    explicit TSettingsCadence(QWidget *parent = nullptr);
    ~TSettingsCadence() override;

    void setCadenceNames(int value);
    int cadenceNames() const;
    void storeSettings();
    void retranslate();

    QGroupBox *groupBoxOuter = nullptr;
    QRadioButton *cadence_uk = nullptr;
    QRadioButton *cadence_us_perf_auth = nullptr;
    QRadioButton *cadence_us_auth = nullptr;
};
