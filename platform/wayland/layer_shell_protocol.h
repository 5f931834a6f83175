// File: platform/wayland/layer_shell_protocol.h
// The layer-shell protocol's generated header, for C++: it names an argument `namespace`,
// a C++ keyword, which is renamed while the header is read.
#pragma once

#define namespace layer_namespace
#include "platform/wayland/protocols/wlr-layer-shell-unstable-v1.h"
#undef namespace
