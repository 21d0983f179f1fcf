#pragma once
// A short synthesised tone: a base note and up to eight partials, each with its amplitude, frequency
// (a MIDI note number or a multiple of the base frequency) and wave form, shaped by an optional
// attack-hold-decay-sustain-release envelope, rendered at 44100 Hz, written as a mono 16-bit WAVE in
// memory and played through the sound front on the user's wave output. TAMInfoModel and
// AMLevelsDelegate edit the partial table.
#include "sound/mediasource.h"
#include "sound/wave/wavesystem.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QItemDelegate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

class TToneGen : public QObject
{
    Q_OBJECT
public:
    enum WaveForm { wfSine = 0, wfSquare = 1, wfTriangle = 2, wfSawtooth = 3, wfNoise = 4 };
    static constexpr int partialCount = 9;
    static constexpr int sampleRate = 44100;

    // One row of the partial table: row 0 the base, rows 1 to 8 the partials.
    struct Partial {
        qint16 amplitude = 0; // percent
        float frequency = 0;  // a note number, or a multiple of the base frequency
        bool multiplier = false;
        int waveForm = wfSine;
    };

    explicit TToneGen(QObject *parent = nullptr);
    ~TToneGen() override;

    // ---- device
    // Ignored for an index outside the wave system's outputs.
    void selectOutputDevice(int index);
    QString outputDeviceName() const { return m_deviceName; }
    TWaveOutput *outputDevice() const { return m_device; }

    // ---- settings (out-of-range values are clamped and, with showErrors, reported)
    void setPartial(int row, bool multiplier, int amplitude, int waveForm, float frequency);
    const Partial &partial(int row) const { return m_partials[row]; }
    Partial &partial(int row) { return m_partials[row]; }
    void setTuningA(float hz) { m_tuningA = hz; }
    float tuningA() const { return m_tuningA; }
    // 10 ... 32767 ms.
    void setDuration(int msecs);
    int duration() const { return m_duration; }
    // 0 ... 100 percent.
    void setVolume(int percent);
    int volume() const { return m_volume; }
    // Each 0 ... 100 percent.
    void setEnvelope(int attack, int hold, int decay, int sustain, int release);
    void setAttack(int percent);
    void setHold(int percent);
    void setDecay(int percent);
    void setSustain(int percent);
    void setRelease(int percent);
    int attack() const { return m_attack; }
    int hold() const { return m_hold; }
    int decay() const { return m_decay; }
    int sustain() const { return m_sustain; }
    int release() const { return m_release; }
    void setEnvelopeEnabled(bool enabled) { m_envelopeOn = enabled; }
    bool envelopeEnabled() const { return m_envelopeOn; }
    void setShowErrors(bool show) { m_showErrors = show; }
    bool showErrors() const { return m_showErrors; }

    // ---- sound
    // Stops the tone and synthesises the samples, shaped by the envelope when it is on.
    const QVector<float> &render();
    const QVector<float> &samples() const { return m_samples; }
    // The WAVE bytes of the last play.
    const QByteArray &waveData() const { return m_waveData; }
    void play();
    bool saveWave(const QString &fileName);
    void stop();

    // A new editor model over the partial table, owned by the generator.
    QAbstractTableModel *createModel();

    // "A5" for 69: the note's name and the number divided by 12.
    static QString noteText(int number);
    static QStringList waveFormNames();

public slots:
    void waveOutDeviceChanged(const QString &name, bool isAdded);

private:
    int clamped(int value, int low, int high);
    void applyEnvelope();

    Partial m_partials[partialCount];
    qint16 m_attack = 10;
    qint16 m_hold = 5;
    qint16 m_decay = 20;
    qint16 m_sustain = 50;
    qint16 m_release = 30;
    bool m_envelopeOn = false;
    float m_tuningA = 440.0f;
    qint16 m_duration = 100;
    qint16 m_volume = 100;
    bool m_showErrors = true;
    QVector<float> m_samples;
    QByteArray m_waveData;
    QString m_deviceName;
    QPointer<TWaveOutput> m_device;
    // What the front plays for the generator, so that stop stops only the tone.
    QPointer<TMediaSource> m_playing;
};

// The partial table: one row per partial, columns "Amp%", "Frequency", "Freq. type", "Wave form".
class TAMInfoModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TAMInfoModel(TToneGen *generator);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    TToneGen *m_generator;
};

class AMLevelsDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    explicit AMLevelsDelegate(QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
};
