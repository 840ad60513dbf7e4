#include "game/presentation/PresentationComponents.h"

#include "game/presentation/AudioManager.h"
#include "game/presentation/FloatUp.h"
#include "game/presentation/HoverAnimation.h"
#include "game/presentation/MusicPlayer.h"
#include "game/presentation/RotationAnimation.h"
#include "game/presentation/ScaleAnimation.h"
#include "game/presentation/ShardBurst.h"
#include "game/presentation/SpeedTrail.h"
#include "platform/media/AudioSource.h"
#include "platform/tween/TweenFields.h"

namespace deepnib {

// A second call puts a new entry in place of each old one and frees the old, so a TypeInfo pointer
// got from Find earlier must not be kept across it.
void RegisterPresentationComponents(dn::ComponentRegistry& registry) {
    registry.Register<AudioManager>("AudioManager")
        .Field("audioPlay", &AudioManager::audioPlay)
        .Field("soundPlay", &AudioManager::soundPlay);
    registry.Register<MusicPlayer>("MusicPlayer")
        .Field("clip", &MusicPlayer::clip)
        .Field("volume", &MusicPlayer::volume);
    registry.Register<FloatUp>("FloatUp").Field("speed", &FloatUp::speed);
    registry.Register<ShardBurst>("ShardBurst")
        .Field("speedMin", &ShardBurst::speedMin)
        .Field("speedMax", &ShardBurst::speedMax)
        .Field("gravity", &ShardBurst::gravity)
        .Field("spin", &ShardBurst::spin)
        .Field("life", &ShardBurst::life);
    registry.Register<SpeedTrail>("SpeedTrail")
        .Field("minSpeed", &SpeedTrail::minSpeed)
        .Field("rate", &SpeedTrail::rate);
    // Content must match the quoted text exactly, capitals included; it need not equal the
    // member's name, as "HoverDirection" and hoverDirection show.
    registry.Register<HoverAnimation>("HoverAnimation")
        .Field("HoverDirection", &HoverAnimation::hoverDirection)
        .Field("Ease", &HoverAnimation::ease)
        .Field("Duration", &HoverAnimation::Duration)
        .Field("HoverDistance", &HoverAnimation::HoverDistance)
        .Field("Delay", &HoverAnimation::Delay);
    // Enumerations are read as integers with no range check: 2 gives RotationDirection::Z, but 7
    // would be stored as well, so the component has to test the value itself.
    registry.Register<RotationAnimation>("RotationAnimation")
        .Field("RotationDirection", &RotationAnimation::rotationDirection)
        .Field("RotateMode", &RotationAnimation::rotateMode)
        .Field("Ease", &RotationAnimation::ease)
        .Field("LoopType", &RotationAnimation::LoopType)
        .Field("Distance", &RotationAnimation::Distance)
        .Field("Duration", &RotationAnimation::Duration)
        .Field("Delay", &RotationAnimation::Delay);
    registry.Register<ScaleAnimation>("ScaleAnimation")
        .Field("ScaleDirection", &ScaleAnimation::scaleDirection)
        .Field("Ease", &ScaleAnimation::ease)
        .Field("Duration", &ScaleAnimation::Duration)
        .Field("ScaleFactor", &ScaleAnimation::ScaleFactor)
        .Field("Delay", &ScaleAnimation::Delay);
}

}  // namespace deepnib
