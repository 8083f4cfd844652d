/*
 * Only the exact stored text "true" counts as remembered.
 */
#include "account/RememberedLogin.h"

#include "platform/LocalStore.h"

namespace rememberedlogin {

bool isOn(LocalStores &stores)
{
    return stores.open(StoreName)->value(KeyRemember) == On;
}

} // namespace rememberedlogin
