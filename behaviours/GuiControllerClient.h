#pragma once

// A visitor of the editor's elements: an element's accept hands itself to
// the client when the client is of a kind the element knows.
class GuiControllerClient {
public:
    virtual ~GuiControllerClient() = default;
};
