/*
 * Holds the application's pop-up factory as a bare pointer, null until set and never deleted here.
 */
#include "widgets/networkdata/NetworkDataPopups.h"

namespace {
NetworkDataPopupFactory *g_factory = nullptr;
}

NetworkDataPopupFactory *NetworkDataPopupFactory::shared()
{
    return g_factory;
}

void NetworkDataPopupFactory::setShared(NetworkDataPopupFactory *factory)
{
    g_factory = factory;
}
