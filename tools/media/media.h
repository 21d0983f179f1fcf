#pragma once
// The supplied media of the reference catalogues, made at build time: Standard MIDI Files written
// through the program's event list, pictures drawn with the music font, and instrument and drum
// samples rendered with the General MIDI synthesizer. Each part returns its SQL or files; the
// driver writes them only when their content changed, so the database is rebuilt only then.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace media {

class SqlScript;

// C_MODULATION_MIDI: 24 two-voice examples for each of the nine modulation types.
void writeModulations(SqlScript &sql);
// C_CADENCE_MIDI_FILES: four-part cadences as MusicXML, alone and in phrases, in C major and C minor.
void writeCadences(SqlScript &sql);
// C_JAZCHOPRO_MIDI with their chord rows.
void writeJazzProgressions(SqlScript &sql);
// C_SONG_FORM_MIDI: one file per classical and jazz form.
void writeSongForms(SqlScript &sql);
// C_DRUMMING and C_RHYTHMSTYLE.
void writeDrumStyles(SqlScript &sql);
void writeRhythmStyles(SqlScript &sql);

struct PictureSources {
    QString fontFile;      // Bravura.otf
    QString metadataFile;  // its SMuFL metadata (glyph boxes), used to check every code point drawn
    QString handSignFolder;
};
// C_SYMBOL and C_SOLFEGE pictures into sql, C_ORNAMENT pictures into ornamentSql (a script of its own,
// which also brings older databases the current pictures); false with a message when a source is unusable.
bool writePictures(SqlScript &sql, SqlScript &ornamentSql, const PictureSources &sources, QString &error);

// Renders the instrument and drum samples as Ogg Vorbis files into the folder and writes the
// resource collection file listing them; false with a message on failure.
bool writeSamples(const QString &soundFont, const QString &folder, const QString &qrcFile, QString &error);

// Writes the bytes unless the file already holds exactly them; false when writing fails.
bool writeIfChanged(const QString &fileName, const QByteArray &bytes);

} // namespace media
