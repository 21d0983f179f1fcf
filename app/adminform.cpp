#include "app/adminform.h"

TAdminForm::TAdminForm(int formId, QWidget *parent, Qt::WindowFlags flags)
    : TVelnorShowForm(parent, flags), formId(formId)
{
}

TAdminForm::~TAdminForm() = default;
