#pragma once
// Keyword tables of the definition format, indexed by the model's codes; shared by the reader, the
// writer and the definition source.
#include <QCoreApplication>
#include <QString>

inline constexpr const char *kRKDataSourceTypeWords[] = {"sql", "txt", "xml", "list", "model", "custom"};
inline constexpr const char *kRKLocationWords[] = {"static", "file", "http", "ftp", "parameter"};
inline constexpr const char *kRKOpenRoleWords[] = {"begin", "child", "group", "sub"};
inline constexpr const char *kRKPenStyleWords[] = {"nopen", "solid", "dash", "dot", "dashdot", "dashdotdot"};
inline constexpr const char *kRKBrushStyleWords[] = {"no",     "solid", "dense1", "dense2", "dense3",
                                                     "dense4", "dense5", "dense6", "dense7", "hor",
                                                     "ver",    "cross", "bdiag",  "fdiag",  "diagcross"};
inline constexpr const char *kRKAltBackRowWords[] = {"disabled", "odd", "even"};

template <int N>
constexpr int rkWordCount(const char *const (&)[N])
{
    return N;
}

// Messages of the reader and the definition source are translated in the toolkit's default context.
inline QString rkQObjectText(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}
