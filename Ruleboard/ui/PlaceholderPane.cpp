/*
 * Builds a page with the pane's name in bold above a fixed notice. It overrides neither load nor
 * save and holds no settings.
 */
#include "PlaceholderPane.h"

#include "UiText.h"

#include <QLabel>
#include <QVBoxLayout>

CPlaceholderPane::CPlaceholderPane(QWidget* parent, int index) : CConfigPane(parent)
{
    KeepEscape(true);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QString::fromUtf8(uitext::PaneName(index)), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    layout->addWidget(new QLabel(QStringLiteral("This page is not available in this build."), this));
    layout->addStretch();
}
