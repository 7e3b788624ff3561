#pragma once

#include "registration/modem/HayesDevice.h"

// The modem device of one send: dialled through the line manager, hung up at the end.
class TapiHayes : public HayesDevice {
public:
    explicit TapiHayes(std::string_view settings = {}) : HayesDevice(settings) {}
    ~TapiHayes() override;

    bool Dial(std::string_view number);
    void HangUp();
};
