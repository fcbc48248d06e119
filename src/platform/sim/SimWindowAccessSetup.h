#pragma once

#include "platform/WindowAccessSetup.h"

namespace corvane {

// A scripted window-access setup: nothing needed until a test says otherwise; counts the
// set-up requests and answers them with the scripted result, after which nothing is needed
// unless the test scripted a follow-up notice.
class SimWindowAccessSetup : public WindowAccessSetup {
  Q_OBJECT
 public:
  QString notice() const override { return notice_; }
  QString actionTitle() const override { return actionTitle_; }
  QString actionDetail() const override { return actionDetail_; }
  Result setUp() override {
    ++requests_;
    if (result_.succeeded) script(afterSuccess_, {}, {});
    return result_;
  }

  void script(const QString& notice, const QString& actionTitle, const QString& actionDetail = {}) {
    notice_ = notice;
    actionTitle_ = actionTitle;
    actionDetail_ = actionDetail;
    emit changed();
  }
  void setResult(Result result, const QString& noticeAfterSuccess = {}) {
    result_ = std::move(result);
    afterSuccess_ = noticeAfterSuccess;
  }
  int requests() const { return requests_; }

 private:
  QString notice_;
  QString actionTitle_;
  QString actionDetail_;
  Result result_{true, QStringLiteral("Done.")};
  QString afterSuccess_;
  int requests_ = 0;
};

}  // namespace corvane
