/*
 * Gives the two item actions their labels, translated in the "ItemLabels" context each time they
 * are asked for.
 */
#include "library/item_labels.h"

#include <QCoreApplication>

namespace vx::ItemLabels {

QString openLoose()
{
    return QCoreApplication::translate("ItemLabels", "Abrir em janela própria");
}

QString authorship()
{
    return QCoreApplication::translate("ItemLabels", "Mostrar autoria");
}

} // namespace vx::ItemLabels
