#pragma once
// The look of the main window an edition's application repository gives: background, connect
// button pictures and font size, title logo, and the maker's logo in place of the animated one.
class VTSKLController;
class VTSKLAppRepository;

class VTSKLSkinProvider {
  public:
    static VTSKLSkinProvider defaultSkinProvider() { return {}; }
    void setupSkin(VTSKLController* controller) const;
    void updateConnectButton(VTSKLController* controller) const;
    void updateDisconnectButton(VTSKLController* controller) const;
};
