#pragma once
// What the command line asks of a run for looking at things: scripted input (--press, --click,
// --type, --hold), a vehicle boarded (--board), a scene object visited (--visit), one death and
// respawn (--kill-frame), the exploding props set off (--explode-frame), a house built and watched
// (--build-house, --watch-builds), a scene switch through
// the framework's loader (--switch-scene at --switch-frame), and the picture of the last frame
// (--screenshot).

#include <memory>
#include <string>
#include <vector>

#include "apps/client/Options.h"

namespace client {

// The frame-numbered drivers; each acts in the frame the options name, or waits frame by frame
// for a character or a HUD to exist.
class Drivers {
public:
    explicit Drivers(const Options& options);

    // Runs them for `frame`, after the platform's events and before the world's tick.
    void BeforeFrame(int frame);

private:
    void DriveRespawn();

    std::vector<Scripted> script_;
    int killFrame_;
    int explodeFrame_;
    int buildHouseFrame_;
    int watchBuildsFrame_;
    std::string switchScene_;
    int switchFrame_;
    bool killed_ = false;
    bool respawnPressed_ = false;
    bool detonated_ = false;
    bool built_ = false;
    bool watching_ = false;
};

// --screenshot: the picture is of the last frame. With --frames it is asked for in time, in the
// frame before the end; otherwise one more frame is drawn for it once the run is over.
class Screenshot {
public:
    Screenshot(std::string file, int frames);

    // At the start of each frame: `ending` when the run is over (frames done, time up or the
    // window closing), `closing` for the last. False when the loop stops before this frame.
    bool BeforeFrame(int frame, bool ending, bool closing);
    bool Requested() const { return requested_; }
    // After the loop: a picture was wanted and not written.
    bool Missing() const { return !file_.empty() && !*written_; }
    const std::string& File() const { return file_; }

private:
    void Request();

    std::string file_;
    int frames_;
    bool requested_ = false;
    // Set by the renderer's callback once the file is written; shared with it, so that the
    // callback does not depend on where this object lives.
    std::shared_ptr<bool> written_ = std::make_shared<bool>(false);
};

}  // namespace client
