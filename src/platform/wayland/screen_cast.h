#pragma once
// The desktop mirror's source in a Wayland session: the screen-cast portal
// grants a stream of the primary monitor (or of a window the desktop's
// dialog lets the user choose), PipeWire delivers it, CastFrames keeps the
// newest picture. The stream is asked for when a copy of the
// screen is first wanted (a user who only plays slideshows is never asked),
// and kept until the program ends.

#include "platform/wayland/cast_frames.h"

#include <QDBusConnection>
#include <QObject>
#include <QRect>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace vz::wayland {

class PipeWireStream;
class ScreenCastPortal;

class ScreenCast : public QObject {
    Q_OBJECT
public:
    using Tell = std::function<void(const QString& text)>;
    // `monitorArea` (asked on this object's thread) gives the desktop area
    // of the monitor the portal reports (its position and size, null when
    // it does not say): portals may give the size in the stream's pixels,
    // which differ from the desktop's on a scaled output. `tell` reports,
    // once, why there is no stream.
    // A window's stream (`window`) lies at the origin at its own size.
    using MonitorArea = std::function<QRect(const QRect& reported)>;
    ScreenCast(QDBusConnection bus, MonitorArea monitorArea, Tell tell, QObject* parent = nullptr);
    ScreenCast(QDBusConnection bus, Tell tell, QObject* parent = nullptr);  // a window's
    ~ScreenCast() override;

    const std::shared_ptr<CastFrames>& frames() const { return frames_; }
    // Starts the stream unless it was asked for already. Any thread.
    void request();
    // Asked for and no picture yet, neither refused nor ended. Any thread.
    bool starting() const;
    // After a refusal or the stream's end, the next request asks the portal
    // again (a user who said no, or whose stream stopped, is asked once
    // more when choosing to see the screen again). Any thread.
    void askAgain();
    // Ends the stream, forgets its picture, and lets the next request ask
    // anew (another window is to be chosen). This object's thread.
    void askAnew();
    // The portal's restore token from the previous run, and where to keep a
    // new one. Call before the first request, on this object's thread.
    void keepGrant(const QString& stored, std::function<void(const QString&)> store);

private:
    void begin();
    void ended(const QString& report);

    QDBusConnection bus_;
    MonitorArea monitorArea_;
    bool window_ = false;
    Tell tell_;
    std::shared_ptr<CastFrames> frames_ = std::make_shared<CastFrames>();
    enum class State { NotAsked, Asked, Ended };
    std::atomic<State> state_{State::NotAsked};
    QString storedToken_;
    std::function<void(const QString&)> storeToken_;
    std::unique_ptr<ScreenCastPortal> portal_;
    std::unique_ptr<PipeWireStream> stream_;
};

}  // namespace vz::wayland
