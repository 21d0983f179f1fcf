/*
 * Translates text stored in the database by giving each table column its own translation context
 * from a fixed table, then passing the text to the Qt translator. translateDatabaseText first
 * checks the index with translationContextName, so a bad index gives an empty result even when the
 * text is not empty.
 */
#include "database/dbtranslate.h"

#include <QCoreApplication>

namespace {
// Indexes are fixed numbers in the callers: the order is part of the interface.
const char *const databaseTextContexts[74] = {
    "c_chopro_chord.chord_name_base",
    "c_chord.chord_desc",
    "c_chord.chord_name",
    "c_composer.name_first",
    "c_composer.name_last",
    "c_concept.question",
    "c_concept.answer_1",
    "c_content_extract.extract_desc",
    "c_content_extract.extract_name",
    "c_content_extract.meta_info",
    "c_content_extract.tags",
    "c_content_file.copyright",
    "c_content_question.drill_title",
    "c_content_question.instructions",
    "c_content_question.question_name",
    "c_content_question.question_text",
    "c_content_question.tags",
    "c_content_rating.rating_name",
    "c_content_rating.rating_name_edu_uk",
    "c_content_rating.rating_name_edu_us",
    "c_ensemble.ensemble_name",
    "c_instrument.instrument_name",
    "c_instrument_answer.answer_text",
    "c_instrument_group.group_name",
    "c_instrument_question.question_text",
    "c_interval.interval_name",
    "c_interval_group.group_name",
    "c_jazchopro_groups.description",
    "c_meter_type.meter_type_name",
    "c_music_genre.genre_name",
    "c_music_period.music_period_name",
    "c_music_period.broader_period_name",
    "c_ornament.question_text",
    "c_ornament.orn_desc",
    "c_polrhy_pattern.pattern_name",
    "c_question_choice.choice_text",
    "c_scale.scale_name",
    "c_scale.scale_desc",
    "c_symbol.question_text",
    "c_symbol.answer_1",
    "c_term.answer_1",
    "c_tempo_range.tempo_range_name",
    "c_tonality.tonality_name",
    "g_access.access_name",
    "g_admin_menu.caption",
    "g_class.class_name",
    "g_content_option.description",
    "g_country.printable_country_name",
    "g_course.course_name",
    "g_course.course_desc",
    "g_course.copyright_message",
    "g_course.group_name",
    "g_course_entry.entry_title",
    "g_course_entry_type.entry_desc",
    "g_groups.group_name",
    "g_groups.group_name_formatted",
    "g_language.language_name",
    "g_lesson.lesson_name",
    "g_lesson.lesson_desc",
    "g_level.level_name",
    "g_level.level_desc",
    "g_log_type.log_type_name",
    "g_midi.midi_name",
    "g_mididrum.drum_name",
    "g_report_type.report_title",
    "g_report_type.report_desc",
    "g_syllabus.syllabus_name",
    "g_syllabus.syllabus_desc",
    "g_syllabus.copyright_message",
    "g_time_zone.time_zone_name",
    "g_topics.topic_name",
    "g_topics.topic_name_formatted",
    "g_voice.voice_name",
    "notation_xml"
};
} // namespace

const char *translationContextName(int index)
{
    // Casting to unsigned turns any negative index into a value far above 73, so this one
    // comparison rejects both negative and too-large indexes.
    if (static_cast<unsigned>(index) >= 74u)
        return nullptr;
    return databaseTextContexts[index];
}

QString translateDatabaseText(int index, const QString &text)
{
    const char *context = translationContextName(index);
    if (!context)
        return QString();
    // An empty text comes back unchanged without calling the translator. The index has already
    // been checked at this point.
    if (text.isEmpty())
        return text;
    // The translator takes its source text as a UTF-8 C string. The local byte array keeps that
    // buffer alive until translate returns.
    const QByteArray utf8 = text.toUtf8();
    // When no loaded translation matches this context and text, QCoreApplication::translate
    // returns the source text itself, so untranslated records come back exactly as stored.
    return QCoreApplication::translate(context, utf8.constData());
}
