/*
 * Synthesises a short tone, plays it or saves it as a WAVE file, and serves the partial table to
 * an item view. play and saveWave both call render, which stops any tone the generator started,
 * sums each partial's wave form into m_samples and then applies the envelope when it is on. play
 * writes those samples as mono 16-bit WAVE bytes into m_waveData, hands them to the audio front
 * and keeps the front's media source, so that stop halts only this tone. The output device follows
 * the wave system's device changes, and TAMInfoModel reads and writes the generator's partials
 * directly, with AMLevelsDelegate choosing each cell's editor.
 */
#include "soundwidgets/tonegen.h"

#include "sound/front/audiosystem.h"
#include "sound/wave/wavesource.h"
#include "sound/wave/wavesystem.h"
#include "ui/messageroutines.h"

#include <QBuffer>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QSpinBox>

#include <cmath>
#include <cstdlib>

namespace {
// Indexed by number % 12; noteText takes number / 12 as the octave, so 61 gives "C#5".
const char *const kNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

double noteFrequency(double tuningA, double note)
{
    // Equal temperament around note 69, which sounds at tuningA: with 440 Hz, note 81 gives 880 Hz
    // and note 57 gives 220 Hz. Fractional notes are allowed.
    return tuningA * std::pow(2.0, (note - 69.0) / 12.0);
}
} // namespace

TToneGen::TToneGen(QObject *parent) : QObject(parent)
{
    // By default the base row is note 69 at full amplitude, so the default tone is an A at
    // tuningA.
    m_partials[0].amplitude = 100;
    m_partials[0].frequency = 69;
    // Rows 1 to 8 default to multipliers 2 to 9 with amplitude 0, so they add nothing until they
    // are given an amplitude.
    for (int r = 1; r < partialCount; ++r) {
        m_partials[r].frequency = float(r + 1);
        m_partials[r].multiplier = true;
    }
    connect(TWaveSystem::instance(), &TWaveSystem::waveOutDeviceChanged, this, &TToneGen::waveOutDeviceChanged);
}

TToneGen::~TToneGen()
{
    stop();
}

QString TToneGen::noteText(int number)
{
    if (number < 0)
        return QString();
    // Negative numbers give an empty string. There is no upper bound, so 130 gives "A#10".
    return QString::fromLatin1(kNoteNames[number % 12]) + QString::number(number / 12);
}

QStringList TToneGen::waveFormNames()
{
    return {tr("Sine"), tr("Square"), tr("Triangle"), tr("Sawtooth"), tr("Noise")};
}

// ---- device --------------------------------------------------------------------------------------

void TToneGen::selectOutputDevice(int index)
{
    TWaveSystem *waves = TWaveSystem::instance();
    // An out-of-range index leaves the previous device selected.
    if (index < 0 || index >= waves->outputs().size())
        return;
    stop();
    m_device = waves->outputs().at(index);
    // The name is kept so that a later removal can be matched by name, even after the QPointer has
    // cleared.
    m_deviceName = m_device->name();
}

void TToneGen::waveOutDeviceChanged(const QString &name, bool isAdded)
{
    if (name.isEmpty())
        return;
    TWaveSystem *waves = TWaveSystem::instance();
    if (isAdded) {
        // The position in the name list is used as the index into outputs(). A newly added device
        // is selected at once.
        const int index = waves->outputDeviceNames().indexOf(name);
        if (index >= 0)
            selectOutputDevice(index);
    } else if (name == m_deviceName) {
        stop();
        m_device = nullptr;
        m_deviceName.clear();
        selectOutputDevice(waves->defaultOutputIndex());
    }
}

// ---- settings ------------------------------------------------------------------------------------

int TToneGen::clamped(int value, int low, int high)
{
    // Out-of-range values are moved to the nearest bound, for example clamped(150, 0, 100) gives
    // 100, with a warning box when showErrors is set.
    if (value >= low && value <= high)
        return value;
    if (m_showErrors)
        showWarningBox(nullptr, tr("ToneGen"), tr("Value must be between %1 and %2").arg(low).arg(high));
    return value < low ? low : high;
}

void TToneGen::setPartial(int row, bool multiplier, int amplitude, int waveForm, float frequency)
{
    // Rows outside 0 to 8 are ignored. Unlike the other setters, the values are stored without
    // clamping.
    if (row < 0 || row >= partialCount)
        return;
    Partial &p = m_partials[row];
    p.multiplier = multiplier;
    p.amplitude = qint16(amplitude);
    p.waveForm = waveForm;
    p.frequency = frequency;
}

void TToneGen::setDuration(int msecs)
{
    m_duration = qint16(clamped(msecs, 10, 32767));
}

void TToneGen::setVolume(int percent)
{
    m_volume = qint16(clamped(percent, 0, 100));
}

void TToneGen::setEnvelope(int attack, int hold, int decay, int sustain, int release)
{
    // Each part is clamped on its own, so every out-of-range value raises its own warning.
    setAttack(attack);
    setHold(hold);
    setDecay(decay);
    setSustain(sustain);
    setRelease(release);
}

void TToneGen::setAttack(int percent)
{
    m_attack = qint16(clamped(percent, 0, 100));
}

void TToneGen::setHold(int percent)
{
    m_hold = qint16(clamped(percent, 0, 100));
}

void TToneGen::setDecay(int percent)
{
    m_decay = qint16(clamped(percent, 0, 100));
}

void TToneGen::setSustain(int percent)
{
    m_sustain = qint16(clamped(percent, 0, 100));
}

void TToneGen::setRelease(int percent)
{
    m_release = qint16(clamped(percent, 0, 100));
}

// ---- synthesis -----------------------------------------------------------------------------------

const QVector<float> &TToneGen::render()
{
    stop();
    // For example, 100 ms at 44100 Hz gives 4410 samples.
    const int n = int(float(m_duration) * float(sampleRate) / 1000.0f);
    m_samples.fill(0.0f, n);

    int amplitude[partialCount];
    int sum = 0;
    for (int r = 1; r < partialCount; ++r)
        sum += amplitude[r] = m_partials[r].amplitude;
    // When partials 1 to 8 total more than 100, each is scaled to its share of 100. For example,
    // 60 and 80 total 140 and become 42 and 57.
    if (sum > 100) {
        const int total = sum;
        sum = 0;
        for (int r = 1; r < partialCount; ++r)
            sum += amplitude[r] = int(amplitude[r] * 100 / total);
    }
    // The base gets whatever is left, not its own amplitude field. In the example above that is 1;
    // with partials of 30 and 20 it would be 50. The shares therefore total 100.
    amplitude[0] = 100 - sum;

    const float base = float(noteFrequency(m_tuningA, m_partials[0].frequency));
    for (int r = 0; r < partialCount; ++r) {
        const int p = amplitude[r];
        if (p <= 0)
            continue;
        const Partial &partial = m_partials[r];
        // A multiplier partial scales the base frequency, so 2 with a 440 Hz base gives 880 Hz.
        // Row 0 and note-number rows are converted from note numbers.
        const float f = r > 0 && partial.multiplier ? partial.frequency * base
                                                    : float(noteFrequency(m_tuningA, partial.frequency));
        // A zero frequency, such as a multiplier of 0, adds nothing.
        if (f == 0.0f)
            continue;
        // The partial's share times the volume: 50 percent at volume 80 gives a peak of 0.4.
        float peak = float(p) / 100.0f * float(m_volume) / 100.0f;
        // A negative multiplier inverts the partial's phase; the period is taken from the absolute
        // frequency.
        if (f < 0.0f)
            peak = -peak;
        const float period = float(sampleRate) / std::fabs(f);
        const int d = int(period);
        // At 440 Hz the period is about 100.23 samples, so d is 100 and g is 50. d is 0 for
        // frequencies above the sample rate, and such partials are skipped.
        const int g = int((float(d) + 0.5f) / 2.0f);
        if (d == 0)
            continue;
        float *out = m_samples.data();
        for (int i = 0; i < n; ++i) {
            const int k = i % d;
            switch (partial.waveForm) {
            // Sine uses the fractional period, so its pitch is exact. The other shapes repeat
            // every d samples, so 440 Hz plays at 441 Hz.
            case wfSine: out[i] += float(std::sin(2.0 * M_PI * double(i) / double(period))) * peak; break;
            // Low for the first g samples of each period and high for the rest.
            case wfSquare: out[i] += k < g ? -peak : peak; break;
            case wfTriangle: {
                // Rises from -1 at k = 0 to +1 at k = g, then falls back. With d = 100 and g = 50,
                // k = 75 gives l = 25 and a value of 0.
                const int l = k < g ? k : d - k;
                out[i] += (g > 0 ? 2.0f * float(l) / float(g) - 1.0f : 0.0f) * peak;
                break;
            }
            // Ramps from -1 to just under +1 across each period.
            case wfSawtooth: out[i] += (2.0f * float(k) / float(d) - 1.0f) * peak; break;
            case wfNoise: out[i] += (2.0f * float(std::rand()) / 2147483647.0f - 1.0f) * peak; break;
            default: break;
            }
        }
    }
    if (m_envelopeOn)
        applyEnvelope();
    return m_samples;
}

void TToneGen::applyEnvelope()
{
    const int n = m_samples.size();
    int attack = m_attack, hold = m_hold, decay = m_decay, release = m_release;
    const int total = attack + hold + decay + release;
    // Sustain is a level rather than a length, so it is left out of the total. Lengths over 100
    // percent are scaled, and release takes the remainder: 50, 20, 40 and 30 become 35, 14, 28 and
    // 23.
    if (total > 100) {
        attack = attack * 100 / total;
        hold = hold * 100 / total;
        decay = decay * 100 / total;
        release = 100 - attack - hold - decay;
    }
    const float sustain = float(m_sustain) / 100.0f;
    float *s = m_samples.data();
    int pos = 0;
    // The attack ramps the gain from 0 to just under 1. The hold that follows leaves samples
    // unchanged.
    const int attackCount = int(qint64(n) * attack / 100);
    for (int i = 0; i < attackCount && pos < n; ++i, ++pos)
        s[pos] *= float(i) / float(attackCount);
    pos = qMin(n, pos + int(qint64(n) * hold / 100));
    const int decayCount = int(qint64(n) * decay / 100);
    // The decay falls linearly from 1 towards the sustain level.
    for (int i = 0; i < decayCount && pos < n; ++i, ++pos)
        s[pos] *= 1.0f - (1.0f - sustain) * float(i) / float(decayCount);
    const int releaseCount = int(qint64(n) * release / 100);
    // Samples between the decay and the release are held at the sustain level. With the defaults
    // and 4410 samples, the decay ends at 1543 and the release starts at 3087.
    const int releaseStart = qMax(pos, n - releaseCount);
    for (; pos < releaseStart; ++pos)
        s[pos] *= sustain;
    // The release falls from the sustain level towards 0.
    for (int i = 0; i < releaseCount && pos < n; ++i, ++pos)
        s[pos] *= sustain * float(releaseCount - i) / float(releaseCount);
    // Samples left over from rounding are silenced.
    for (; pos < n; ++pos)
        s[pos] = 0.0f;
}

// ---- playing ---------------------------------------------------------------------------------------

void TToneGen::play()
{
    // Without a device nothing is rendered, even though the bytes go to the front.
    if (!m_device) {
        showWarningBox(nullptr, tr("ToneGen"), tr("A sound device has not been selected."));
        return;
    }
    render();
    m_waveData.clear();
    // The buffer writes into m_waveData, so the bytes outlive the buffer.
    QBuffer buffer(&m_waveData);
    TWaveSource::writeMono16(m_samples, &buffer, sampleRate);
    buffer.close();
    // The tone plays on the user's wave output, like every other sound; a device that fails is
    // reported here, where the generator's own open used to report it.
    TAudioSystem *front = TAudioSystem::instance();
    const QString failure = front->playSoundData(m_waveData, nullptr, false, 1.0f);
    // An empty string means success; otherwise the returned text is appended to the message.
    if (!failure.isEmpty()) {
        showWarningBox(nullptr, tr("ToneGen"), tr("Error occured opening the sound device. ") + failure);
        return;
    }
    // Remembered so that stop can recognise the tone.
    m_playing = front->currentMediaSource();
}

bool TToneGen::saveWave(const QString &fileName)
{
    // Rendering also stops any tone that is playing. The result is writeMono16's.
    render();
    QFile file(fileName);
    return TWaveSource::writeMono16(m_samples, &file, sampleRate);
}

void TToneGen::stop()
{
    if (!m_playing)
        return;
    TAudioSystem *front = TAudioSystem::instance();
    // If the front has started another sound since, that sound is left alone. m_playing is cleared
    // either way.
    if (m_playing && front->currentMediaSource() == m_playing)
        front->stopWavePlayback();
    m_playing = nullptr;
}

QAbstractTableModel *TToneGen::createModel()
{
    // Parented to the generator, so it is deleted with it.
    return new TAMInfoModel(this);
}

// ---- the partial table's model ---------------------------------------------------------------------

TAMInfoModel::TAMInfoModel(TToneGen *generator) : QAbstractTableModel(generator), m_generator(generator) {}

int TAMInfoModel::rowCount(const QModelIndex &parent) const
{
    // A flat table with one row per partial: valid parents have no children.
    return parent.isValid() ? 0 : TToneGen::partialCount;
}

int TAMInfoModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant TAMInfoModel::data(const QModelIndex &index, int role) const
{
    // Invalid or out-of-range indexes give an empty value.
    if (!index.isValid() || index.row() >= TToneGen::partialCount)
        return QVariant();
    const TToneGen::Partial &p = m_generator->partial(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case 0: return int(p.amplitude);
        // Note-number rows show the note's name, truncated to a whole note: 69 shows "A5".
        case 1: return p.multiplier ? QStringLiteral("%1").arg(double(p.frequency)) : TToneGen::noteText(int(p.frequency));
        case 2: return p.multiplier ? tr("Multiplier") : tr("Note number");
        case 3: return TToneGen::waveFormNames().value(p.waveForm);
        default: return QVariant();
        }
    }
    if (role == Qt::EditRole) {
        switch (index.column()) {
        case 0: return int(p.amplitude);
        // Column 2's 0 and 1 match the order of the delegate's combo, "Note number" then
        // "Multiplier".
        case 1: return p.multiplier ? QVariant(p.frequency) : QVariant(int(p.frequency));
        case 2: return p.multiplier ? 1 : 0;
        case 3: return p.waveForm;
        default: return QVariant();
        }
    }
    return QVariant();
}

QVariant TAMInfoModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal) {
        switch (section) {
        case 0: return tr("Amp%");
        case 1: return tr("Frequency");
        case 2: return tr("Freq. type");
        case 3: return tr("Wave form");
        default: return QVariant();
        }
    }
    // Vertical headers: "Base" for row 0, then 1 to 8 for the partials.
    return section == 0 ? tr("Base") : QString::number(section);
}

Qt::ItemFlags TAMInfoModel::flags(const QModelIndex &index) const
{
    // The base always has a note number.
    if (!index.isValid() || (index.row() == 0 && index.column() == 2))
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
}

bool TAMInfoModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Other roles go to the base class, which returns false.
    if (role != Qt::EditRole)
        return QAbstractTableModel::setData(index, value, role);
    if (!index.isValid() || index.row() >= TToneGen::partialCount)
        return false;
    // Written straight into the generator without clamping; render reads these fields directly.
    TToneGen::Partial &p = m_generator->partial(index.row());
    switch (index.column()) {
    case 0: p.amplitude = qint16(value.toInt()); break;
    // Stored as a float, whether it holds a note number or a multiplier.
    case 1: p.frequency = value.toFloat(); break;
    case 2: p.multiplier = value.toBool(); break;
    case 3: p.waveForm = value.toInt(); break;
    default: return false;
    }
    emit dataChanged(index, index);
    return true;
}

// ---- the partial table's editors -------------------------------------------------------------------

AMLevelsDelegate::AMLevelsDelegate(QObject *parent) : QItemDelegate(parent) {}

QWidget *AMLevelsDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    switch (index.column()) {
    case 0: {
        auto *spin = new QSpinBox(parent);
        spin->setRange(0, 100);
        return spin;
    }
    case 1:
        // The frequency editor depends on the row's type: a 0 to 100 spin box for a multiplier,
        // otherwise a combo whose index equals the note number, 0 to 120.
        if (index.sibling(index.row(), 2).data(Qt::EditRole).toInt() == 1) {
            auto *spin = new QDoubleSpinBox(parent);
            spin->setRange(0, 100);
            return spin;
        } else {
            auto *combo = new QComboBox(parent);
            for (int n = 0; n <= 120; ++n)
                combo->addItem(TToneGen::noteText(n));
            return combo;
        }
    case 2: {
        auto *combo = new QComboBox(parent);
        // Same order as the model's 0 and 1 for column 2.
        combo->addItems({TAMInfoModel::tr("Note number"), TAMInfoModel::tr("Multiplier")});
        return combo;
    }
    case 3: {
        auto *combo = new QComboBox(parent);
        // The list order matches the WaveForm values, so the combo index is the wave form.
        combo->addItems(TToneGen::waveFormNames());
        return combo;
    }
    default: return QItemDelegate::createEditor(parent, option, index);
    }
}

void AMLevelsDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // This spin box only edits amplitude, where the display and edit values agree.
    if (auto *spin = qobject_cast<QSpinBox *>(editor))
        spin->setValue(index.data(Qt::DisplayRole).toInt());
    else if (auto *spin = qobject_cast<QDoubleSpinBox *>(editor))
        spin->setValue(index.data(Qt::DisplayRole).toDouble());
    else if (auto *combo = qobject_cast<QComboBox *>(editor))
        combo->setCurrentIndex(index.data(Qt::EditRole).toInt());
    else
        QItemDelegate::setEditorData(editor, index);
}

void AMLevelsDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *spin = qobject_cast<QSpinBox *>(editor)) {
        spin->interpretText();
        model->setData(index, spin->value(), Qt::EditRole);
    } else if (auto *spin = qobject_cast<QDoubleSpinBox *>(editor)) {
        spin->interpretText();
        model->setData(index, float(spin->value()), Qt::EditRole);
    } else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // qMax turns the -1 of a combo with no current item into 0. In column 1 the index is
        // stored as the note number.
        model->setData(index, qMax(0, combo->currentIndex()), Qt::EditRole);
    } else {
        QItemDelegate::setModelData(editor, model, index);
    }
}

void AMLevelsDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const
{
    Q_UNUSED(index)
    editor->setGeometry(option.rect);
}
