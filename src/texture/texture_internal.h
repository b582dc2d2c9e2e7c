// What the texture files share among themselves.
#pragma once
#include "texture/texture.h"

// Formats a message and hands it to msg_print (log and on-screen ring).
// The entry of an animation list slot, and the list's removal of one slot.
void tex_list_remove(GrowArray* list, int index);
