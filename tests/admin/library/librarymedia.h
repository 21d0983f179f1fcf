/*
 * Media makes its in-memory store the current content store for as long as it lives and registers
 * files in the process-wide content file catalogue. add gives each file a fresh UUID, a default
 * extract and its bytes in the store under that UUID, while addExtract attaches further extracts
 * to both the file and the catalogue. The destructor clears the whole catalogue, so files made by
 * one Media do not carry over into the next test.
 */
#pragma once
// Library files for the question dialogs' tests: one default extract per file (numbered as the file),
// further extracts on request, the bytes in an in-memory content store.
#include "../../topics/knowledge/generic/libraryfixture.h"
#include "records/catalogue/composer.h"

namespace libq_test {

struct Media
{
    // Installs the store before any file is added, so bytes kept under a file's UUID are reached
    // through the current store.
    Media() { TContentFileStore::setCurrent(&store); }
    ~Media()
    {
        // Resets only while this store is still current, leaving any store installed after it in
        // place.
        if (currentContentFileStore() == &store)
            TContentFileStore::setCurrent(nullptr);
        TContentFileData::instance().clear();
    }

    // The composer defaults to 0; the bytes are kept under the new UUID rather than under the file
    // number.
    TContentFile *add(int number, int type, const QString &title, const QByteArray &bytes, int composer = 0)
    {
        auto *file = new TContentFile;
        file->FILE_NUM = number;
        file->CONTENT_TYPE = type;
        file->FILE_NAME = title;
        file->COMPOSER_NUM = composer;
        file->UUID = QUuid::createUuid();
        file->setTitle(title);
        TContentFileData::instance().files.append(file);
        addExtract(file, number, title, true);
        store.files.insert(file->UUID, bytes);
        return file;
    }

    TContentExtract *addExtract(TContentFile *file, int number, const QString &name, bool isDefault = false)
    {
        auto *extract = new TContentExtract;
        extract->EXTRACT_NUM = number;
        extract->FILE_NUM = file->FILE_NUM;
        extract->IS_DEFAULT = isDefault;
        extract->EXTRACT_NAME = name;
        extract->file = file;
        file->extracts.append(extract);
        TContentFileData::instance().addExtract(extract);
        return extract;
    }

    // Two one-part melodies, a two-part score, two pictures and a MIDI file.
    void addStandard()
    {
        // Notation files take 501-503 and images 511-512; each default extract carries its file's
        // number.
        add(501, ctNotation, QStringLiteral("Melody"),
            libfix::notationData({QStringLiteral("4C5 4D5 4E5 4F5"), QStringLiteral("4G5 4F5 4E5 4D5")}));
        add(502, ctNotation, QStringLiteral("Other melody"),
            libfix::notationData({QStringLiteral("4C5 4D5 4E5 4F5"), QStringLiteral("4G5 4F5 4E5 4C5")}));
        // The second part is added and the bars aligned before its first measure is filled, so
        // measureAt(0) exists in the new part.
        add(503, ctNotation, QStringLiteral("Duet"), libfix::notationData({QStringLiteral("4C5 4D5 4E5 4F5")}, [](TNotationScore &score) {
                TNotationPart *second = score.addPart();
                second->partName = QStringLiteral("Bass");
                score.alignBarsAndParts();
                notationtest::fillVoice(*second->measureAt(0)->voice(0), QStringLiteral("4C4 4D4 4E4 4F4"));
            }));
        add(511, ctImage, QStringLiteral("Red"), libfix::pngData(Qt::red, 60, 40));
        add(512, ctImage, QStringLiteral("Blue"), libfix::pngData(Qt::blue, 60, 40));
    }

    libfix::MemoryStore store;
};

} // namespace libq_test
