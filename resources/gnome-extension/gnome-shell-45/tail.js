
export default class CorvaneWindowsExtension extends Extension {
  enable() {
    this._access = new WindowAccess();
    this._access.enable();
  }

  disable() {
    this._access.disable();
    this._access = null;
  }
}
