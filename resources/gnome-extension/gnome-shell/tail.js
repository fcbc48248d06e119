
function init() {
  return new WindowAccess();
}
