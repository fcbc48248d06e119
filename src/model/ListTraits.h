#pragma once
// How each list setting's records are stored, defaulted and told apart.

#include "model/ListSetting.h"

namespace corvane {}  // namespace corvane
