#pragma once

namespace plat {

// The root of the non-visual objects that report events: the `Sender` of a handler.
class TObject {
public:
    virtual ~TObject() = default;
};

} // namespace plat
