#pragma once
// The base of every topic's level editor: the tabbed widget in which a student customises a level or a
// teacher edits a syllabus level. It is bound to a drill and that drill's current level; forms drive
// it in the order setLevel, levelToControls, then (to use or save the level) controlsToLevel.
#include "topicsframework/drill.h"

#include <QPointer>
#include <QTabWidget>

class QButtonGroup;
class TTopicLevel;

class TLevelEditor : public QTabWidget
{
    Q_OBJECT
public:
    explicit TLevelEditor(QWidget *parent = nullptr);
    ~TLevelEditor() override;

    virtual void retranslate() = 0;
    // Binds the editor to the drill and its current level.
    virtual void setLevel(TDrill *drill);
    virtual void levelToControls() = 0;
    virtual void controlsToLevel() = 0;
    virtual bool isValid() { return true; }

    // Whether the drill runs custom practice (a custom level, library questions or a user's own level).
    bool customPractice() const;
    // Buttons with ids 0 to count - 1 of the group; missing buttons are skipped.
    static void setButtonStates(const bool *states, int count, QButtonGroup *group);
    static void getButtonStates(bool *states, int count, const QButtonGroup *group);

    // Not owned; cleared when the drill goes, and with it the level it owns.
    QPointer<TDrill> drill;
    TTopicLevel *level = nullptr;

signals:
    void valid(bool ok);
};
