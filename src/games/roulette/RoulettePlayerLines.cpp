/*
 * Places three text lines at fixed spots on a layer, then fills the name and version on request;
 * the title is set once and not kept.
 */
#include "games/roulette/RoulettePlayerLines.h"

#include "ui/Art.h"
#include "ui/ArtKit.h"

void RoulettePlayerLines::build(QGraphicsItem *layer, const QString &title, qreal titleWidth)
{
    m_userName = addElement(QStringLiteral("roulette.userName"), QRectF(24, 14, 300, 30),
        art::text(kit::GoldLight, 22, Qt::AlignLeft | Qt::AlignVCenter, true), layer);
    m_version = addElement(QStringLiteral("roulette.version"), QRectF(24, 46, 300, 24),
        art::text(QColor(0xd8, 0xc0, 0x9a), 16, Qt::AlignLeft | Qt::AlignVCenter), layer);
    Element *heading = addElement(QStringLiteral("roulette.title"), QRectF(380, 10, titleWidth, 70),
        art::text(kit::Gold, 40, Qt::AlignCenter, true), layer);
    heading->setLabel(title);
}

void RoulettePlayerLines::show(const QString &userName, const QString &version)
{
    // Both pointers are null before build() and once their elements are destroyed, so a late call
    // does nothing.
    if (m_userName)
        m_userName->setLabel(userName);
    if (m_version)
        m_version->setLabel(version);
}
