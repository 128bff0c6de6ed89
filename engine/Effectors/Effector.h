// The bare effector: an invisible entity attached to the entity it animates. The class
// lives beside the entity tree, which tells effectors apart from other children by it.
#pragma once

#include "engine/Core/EffectorBase.h"
