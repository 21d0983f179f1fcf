/*
 * Out-of-line destructors and the empty default progress refresh of the task bases.
 */
#include "runtime/task.h"

TTask::~TTask() = default;

void TTask::refreshDisplay() {}

TAsyncTask::TAsyncTask(QObject *parent) : QObject(parent) {}

TAsyncTask::~TAsyncTask() = default;
