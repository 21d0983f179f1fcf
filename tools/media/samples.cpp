// The instrument samples (":/topics/instruments/<prefix><n>.ogg") and the drum samples
// (":/wave/midi_drum/<note>-0.ogg") of the instruments resource pack, rendered offline with the
// General MIDI synthesizer and encoded as Ogg Vorbis. Each instrument sample is one held note in
// the low, middle or high part of the instrument's usual range; its comment "NOTE" gives the
// sounding MIDI note.
#include "media.h"

#include <fluidsynth.h>
#include <vorbis/vorbisenc.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

namespace media {

namespace {

// The one rate for the synthesizer, the encoder and every conversion from seconds to frames.
const int sampleRate = 44100;

struct InstrumentSamples {
    const char *prefix;
    const char *name;
    // writeSamples subtracts 1 when selecting it, so 41 selects program 40.
    int program; // General MIDI, from 1
    // Three sounding MIDI keys, stored as <prefix>1 to <prefix>3 in this order.
    int notes[3];
};

// The instruments with samples (C_INSTRUMENT.WAVE_FILE_PREFIX, NUMBER_WAVE_FILES 3) and the
// sounding notes of their samples.
const std::vector<InstrumentSamples> instruments = {
    {"violin", "Violin", 41, {62, 69, 76}},     {"cello", "Cello", 43, {48, 55, 62}},
    {"flute", "Flute", 74, {72, 79, 84}},       {"oboe", "Oboe", 69, {67, 72, 79}},
    {"clarinet", "Clarinet", 72, {58, 65, 72}}, {"altosax", "Alto Saxophone", 66, {56, 63, 70}},
    {"trumpet", "Trumpet", 57, {60, 67, 72}},   {"horn", "French Horn", 61, {53, 60, 65}},
    {"trombone", "Trombone", 58, {46, 53, 58}}, {"guitar", "Classical Guitar", 25, {45, 52, 59}},
    {"piano", "Piano", 1, {48, 60, 72}},        {"harp", "Harp", 47, {55, 67, 74}},
};

// Drum notes used as tapping, sticking and metronome sounds and by the drum parts.
const int drums[] = {36, 37, 38, 39, 42, 44, 49, 50, 56, 59, 60, 75, 76, 77};

// Owns the synthesizer and its settings and frees them in that order, on the early returns and
// exceptions of writeSamples alike.
struct Synth {
    fluid_settings_t *settings = nullptr;
    fluid_synth_t *synth = nullptr;
    ~Synth()
    {
        if (synth)
            delete_fluid_synth(synth);
        if (settings)
            delete_fluid_settings(settings);
    }
};

// Renders mono audio: note on, held for holdSeconds, then released until the sound dies away
// (at most tailSeconds); trailing silence is cut and the peak set to -3 dB.
std::vector<float> render(fluid_synth_t *synth, int channel, int key, double holdSeconds, double tailSeconds)
{
    const int block = 512;
    std::vector<float> left(block), right(block), mono;
    // Renders frames in blocks of 512, the last block partial. Each stereo frame is averaged into
    // one mono sample.
    auto run = [&](int frames) {
        for (int done = 0; done < frames; done += block) {
            const int n = std::min(block, frames - done);
            fluid_synth_write_float(synth, n, left.data(), 0, 1, right.data(), 0, 1);
            for (int i = 0; i < n; ++i)
                mono.push_back(0.5f * (left[i] + right[i]));
        }
    };
    fluid_synth_noteon(synth, channel, key, 100);
    // For example, an instrument's 1.6 s hold is 70,560 frames and a drum's 0.15 s hold is 6,615.
    run(int(holdSeconds * sampleRate));
    fluid_synth_noteoff(synth, channel, key);
    run(int(tailSeconds * sampleRate));
    fluid_synth_all_sounds_off(synth, -1);
    std::vector<float> scratch(block * 8);
    // Renders and discards another 2048 frames after all sounds are switched off, so that none of
    // this note rings into the next render. Each channel gets its own half of scratch.
    fluid_synth_write_float(synth, block * 4, scratch.data(), 0, 1, scratch.data() + block * 4, 0, 1);

    float peak = 0;
    for (float v : mono)
        peak = std::max(peak, std::abs(v));
    // A peak of 1e-4 or less counts as silence and throws.
    if (peak <= 1e-4f)
        throw std::runtime_error("the synthesizer rendered silence for note " + std::to_string(key));
    // Cut where the sound stays below -60 dB of the peak, with a short fade.
    size_t end = mono.size();
    // end moves back over the trailing samples below peak × 0.001. Then 20 ms (882 frames) are
    // kept after it, no more than the rendered length.
    while (end > 0 && std::abs(mono[end - 1]) < peak * 0.001f)
        --end;
    mono.resize(std::min(mono.size(), end + sampleRate / 50));
    // For example, a peak of 0.35 gives a gain of 2.
    const float gain = 0.7f / peak;
    // The last 10 ms (441 samples), or the whole sample if it is shorter, fade linearly: the
    // factor is 1 at the fade's start and 1/441 on the final sample.
    const size_t fade = std::min<size_t>(mono.size(), sampleRate / 100);
    for (size_t i = 0; i < mono.size(); ++i) {
        mono[i] *= gain;
        if (i >= mono.size() - fade)
            mono[i] *= float(mono.size() - i) / float(fade);
    }
    return mono;
}

// Encodes one mono channel at variable bitrate with quality 0.3; the tags become Vorbis comments,
// and serial numbers the Ogg stream.
QByteArray oggVorbis(const std::vector<float> &audio, const QList<QPair<QByteArray, QByteArray>> &tags, int serial)
{
    vorbis_info vi;
    vorbis_comment vc;
    vorbis_dsp_state vd;
    vorbis_block vb;
    ogg_stream_state os;
    ogg_page page;
    ogg_packet packet;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, sampleRate, 0.3f) != 0) {
        vorbis_info_clear(&vi);
        throw std::runtime_error("the Vorbis encoder refused its settings");
    }
    vorbis_comment_init(&vc);
    for (const auto &tag : tags)
        vorbis_comment_add_tag(&vc, tag.first.constData(), tag.second.constData());
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_init(&os, serial);

    QByteArray out;
    auto writePage = [&out](const ogg_page &p) {
        out.append(reinterpret_cast<const char *>(p.header), int(p.header_len));
        out.append(reinterpret_cast<const char *>(p.body), int(p.body_len));
    };
    ogg_packet header, comments, codebooks;
    // The three header packets are flushed onto their own pages before any audio, as an Ogg Vorbis
    // stream needs.
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    while (ogg_stream_flush(&os, &page) != 0)
        writePage(page);

    const int chunk = 1024;
    size_t at = 0;
    bool ended = false;
    while (!ended) {
        // at never passes the end of the audio, so n reaches 0 once all of it has been fed.
        const int n = int(std::min<size_t>(chunk, audio.size() - at));
        if (n > 0) {
            float **buffer = vorbis_analysis_buffer(&vd, n);
            std::copy(audio.begin() + long(at), audio.begin() + long(at) + n, buffer[0]);
            at += size_t(n);
        }
        // A count of 0 tells the encoder the audio has ended. The loop then keeps draining until
        // the page marked as the end of the stream has been written.
        vorbis_analysis_wrote(&vd, n);
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &packet) != 0) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    writePage(page);
                    if (ogg_page_eos(&page))
                        ended = true;
                }
            }
        }
    }
    // Frees the encoder's state in the reverse order of its setup.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

QString noteName(int key)
{
    static const char *names[] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};
    // MIDI key 60 gives C4 and 69 gives A4; the octave is key / 12 − 1.
    return QString::fromLatin1(names[key % 12]) + QString::number(key / 12 - 1);
}

// A log function that discards every message.
void silence(int, const char *, void *) {}

} // namespace

bool writeSamples(const QString &soundFont, const QString &folder, const QString &qrcFile, QString &error)
{
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, silence, nullptr);
    Synth s;
    s.settings = new_fluid_settings();
    fluid_settings_setnum(s.settings, "synth.sample-rate", sampleRate);
    // Reverb and chorus are off, so each sample holds only the instrument's own sound and its tail
    // ends where the note dies away.
    fluid_settings_setint(s.settings, "synth.reverb.active", 0);
    fluid_settings_setint(s.settings, "synth.chorus.active", 0);
    fluid_settings_setnum(s.settings, "synth.gain", 0.5);
    s.synth = new_fluid_synth(s.settings);
    if (!s.synth) {
        error = QStringLiteral("cannot start the synthesizer");
        return false;
    }
    const int font = fluid_synth_sfload(s.synth, QFile::encodeName(soundFont).constData(), 1);
    if (font == FLUID_FAILED) {
        error = QStringLiteral("cannot load the sound font ") + soundFont;
        return false;
    }

    QStringList entries;
    // Hashes each sample's path and bytes in the order they are written.
    QCryptographicHash content(QCryptographicHash::Sha256);
    auto store = [&](const QString &path, const QByteArray &bytes) {
        const QString file = QDir(folder).filePath(path);
        // A failure throws rather than setting error, so the caller of writeSamples must catch it.
        if (!QDir().mkpath(QFileInfo(file).absolutePath()) || !writeIfChanged(file, bytes))
            throw std::runtime_error("cannot write " + file.toStdString());
        entries << path;
        content.addData(path.toUtf8());
        content.addData(bytes);
    };

    // Each file gets its own stream serial: 1 to 36 for the twelve instruments' three samples,
    // then 37 to 50 for the fourteen drums.
    int serial = 1;
    for (const InstrumentSamples &instrument : instruments) {
        fluid_synth_program_select(s.synth, 0, font, 0, instrument.program - 1);
        for (int n = 0; n < 3; ++n) {
            const int key = instrument.notes[n];
            // Each note is held 1.6 s, with at most 1.0 s of release.
            const std::vector<float> audio = render(s.synth, 0, key, 1.6, 1.0);
            const QByteArray ogg = oggVorbis(audio,
                                             {{"TITLE", QStringLiteral("%1 %2").arg(QString::fromLatin1(instrument.name), noteName(key)).toUtf8()},
                                              {"NOTE", QByteArray::number(key)}},
                                             serial++);
            store(QStringLiteral("topics/instruments/%1%2.ogg").arg(QString::fromLatin1(instrument.prefix)).arg(n + 1), ogg);
        }
    }
    // Channel 10 plays the standard drum kit.
    fluid_synth_program_select(s.synth, 9, font, 128, 0);
    for (int drum : drums) {
        // Drums are struck briefly (0.15 s) but may ring for up to 1.6 s.
        const std::vector<float> audio = render(s.synth, 9, drum, 0.15, 1.6);
        const QByteArray ogg = oggVorbis(audio, {{"TITLE", QByteArray("General MIDI drum ") + QByteArray::number(drum)},
                                                 {"NOTE", QByteArray::number(drum)}},
                                         serial++);
        store(QStringLiteral("wave/midi_drum/%1-0.ogg").arg(drum), ogg);
    }

    // The collection names every sample and carries a digest of their bytes, so that it changes
    // (and the pack is rebuilt) whenever any sample does.
    QByteArray qrc = "<!DOCTYPE RCC>\n<!-- samples " + content.result().toHex() + " -->\n<RCC>\n<qresource prefix=\"/\">\n";
    // Entries keep the order they were written in: the instruments, then the drums.
    for (const QString &entry : entries)
        qrc += "  <file>" + entry.toUtf8() + "</file>\n";
    qrc += "</qresource>\n</RCC>\n";
    // A failure here is reported through error and false, unlike the sample writes, which throw.
    if (!writeIfChanged(qrcFile, qrc)) {
        error = QStringLiteral("cannot write ") + qrcFile;
        return false;
    }
    return true;
}

} // namespace media
