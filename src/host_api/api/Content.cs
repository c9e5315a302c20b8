// The asset map, the on-screen log console and the element tree of an XML file.
using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Text;

namespace Quorvel
{
    /// <summary>Bundle categories of the asset map, numbered as the host numbers them.</summary>
    public enum BundleType
    {
        /// <summary>Bundles of the "shared" category (code 0).</summary>
        shared,
        /// <summary>Bundles of the "bstatic" category (code 1).</summary>
        bstatic,
        /// <summary>Bundles of the "bdynamic" category (code 2).</summary>
        bdynamic,
        /// <summary>Bundles of the "start" category (code 3).</summary>
        start,
        /// <summary>Bundles of the "loading" category (code 4).</summary>
        loading,
        /// <summary>Bundles of the "model" category (code 5).</summary>
        model,
        /// <summary>Bundles of the "audioui" category (code 6).</summary>
        audioui,
        /// <summary>Bundles of the "audiobgui" category (code 7).</summary>
        audiobgui,
        /// <summary>Bundles of the "audiobglogin" category (code 8).</summary>
        audiobglogin,
        /// <summary>Bundles of the "audiobgmain" category (code 9).</summary>
        audiobgmain,
        /// <summary>Bundles of the "audiobgstart" category (code 10).</summary>
        audiobgstart,
        /// <summary>Bundles of the "audiobglevel" category (code 11).</summary>
        audiobglevel,
        /// <summary>Bundles of the "audiobglevel1" category (code 12).</summary>
        audiobglevel1,
        /// <summary>Bundles of the "audiobglevel2" category (code 13).</summary>
        audiobglevel2,
        /// <summary>Bundles of the "audiobglevel3" category (code 14).</summary>
        audiobglevel3,
        /// <summary>Bundles of the "audiobglevel4" category (code 15).</summary>
        audiobglevel4,
        /// <summary>Bundles of the "audiobglevel5" category (code 16).</summary>
        audiobglevel5,
        /// <summary>Bundles of the "audiobglevel6" category (code 17).</summary>
        audiobglevel6,
        /// <summary>Bundles of the "levelscene" category (code 18).</summary>
        levelscene,
        /// <summary>Bundles of the "levelscene1" category (code 19).</summary>
        levelscene1,
        /// <summary>Bundles of the "levelscene2" category (code 20).</summary>
        levelscene2,
        /// <summary>Bundles of the "levelscene3" category (code 21).</summary>
        levelscene3,
        /// <summary>Bundles of the "levelscene4" category (code 22).</summary>
        levelscene4,
        /// <summary>Bundles of the "levelscene5" category (code 23).</summary>
        levelscene5,
        /// <summary>Bundles of the "levelscene6" category (code 24).</summary>
        levelscene6,
        /// <summary>Bundles of the "levelmap" category (code 25).</summary>
        levelmap,
        /// <summary>Bundles of the "levelmap1" category (code 26).</summary>
        levelmap1,
        /// <summary>Bundles of the "levelmap2" category (code 27).</summary>
        levelmap2,
        /// <summary>Bundles of the "levelmap3" category (code 28).</summary>
        levelmap3,
        /// <summary>Bundles of the "levelmap4" category (code 29).</summary>
        levelmap4,
        /// <summary>Bundles of the "levelmap5" category (code 30).</summary>
        levelmap5,
        /// <summary>Bundles of the "levelmap6" category (code 31).</summary>
        levelmap6,
        /// <summary>Bundles of the "animbegin" category (code 32).</summary>
        animbegin,
        /// <summary>Bundles of the "animbegin1" category (code 33).</summary>
        animbegin1,
        /// <summary>Bundles of the "animbegin2" category (code 34).</summary>
        animbegin2,
        /// <summary>Bundles of the "animbegin3" category (code 35).</summary>
        animbegin3,
        /// <summary>Bundles of the "animbegin4" category (code 36).</summary>
        animbegin4,
        /// <summary>Bundles of the "animbegin5" category (code 37).</summary>
        animbegin5,
        /// <summary>Bundles of the "animbegin6" category (code 38).</summary>
        animbegin6,
        /// <summary>Bundles of the "animend" category (code 39).</summary>
        animend,
        /// <summary>Bundles of the "animend1" category (code 40).</summary>
        animend1,
        /// <summary>Bundles of the "animend2" category (code 41).</summary>
        animend2,
        /// <summary>Bundles of the "animend3" category (code 42).</summary>
        animend3,
        /// <summary>Bundles of the "animend4" category (code 43).</summary>
        animend4,
        /// <summary>Bundles of the "animend5" category (code 44).</summary>
        animend5,
        /// <summary>Bundles of the "animend6" category (code 45).</summary>
        animend6,
        /// <summary>Bundles of the "audiobggame" category (code 46).</summary>
        audiobggame,
        /// <summary>Bundles of the "audiogame" category (code 47).</summary>
        audiogame,
        /// <summary>Bundles of the "gameui" category (code 48).</summary>
        gameui,
        /// <summary>Bundles of the "mainui" category (code 49).</summary>
        mainui,
        /// <summary>Bundles of the "codeclassui" category (code 50).</summary>
        codeclassui,
        /// <summary>Bundles of the "loginui" category (code 51).</summary>
        loginui,
        /// <summary>Bundles of the "levelui" category (code 52).</summary>
        levelui,
        /// <summary>Bundles of the "airoomui" category (code 53).</summary>
        airoomui,
        /// <summary>The number of categories (code 54); no bundle has it.</summary>
        MAX,
    }

    /// <summary>The asset map: which bundle holds which asset, and the bundles of each category.</summary>
    public sealed class RAssetMap
    {
        static readonly RAssetMap instance = new RAssetMap();
        RAssetMap() { }
        /// <summary>The map; the host registers an empty one when none is registered, so never null.</summary>
        public static RAssetMap Singleton { get { return instance; } }

        /// <summary>The bundle that holds <paramref name="assetName"/>; null when no bundle does.</summary>
        public string GetBundelName(string assetName) { return BundelName(assetName); }
        /// <summary>Every bundle's name, in the map's order; empty when the map is.</summary>
        public string[] GetAllBundleName() { return TextArray.Unpack(AllBundleNames()); }
        /// <summary>The bundles of that category; empty when it has none.</summary>
        public string[] GetBundleByType(BundleType type) { return TextArray.Unpack(BundlesOfType((int)type)); }
        /// <summary>Empties the map.</summary>
        public void Clear() { ClearMap(); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern string BundelName(string assetName);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string AllBundleNames();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string BundlesOfType(int type);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ClearMap();
    }

    /// <summary>The on-screen log console: the latest 200 log lines, coloured by level, behind a toggle in the top-right corner. It exists when game.json's log switch is on.</summary>
    public sealed class ShowLog
    {
        static readonly ShowLog instance = new ShowLog();
        ShowLog() { }
        /// <summary>The console; null while the app shuts down.</summary>
        public static ShowLog Singleton { get { return HasSingleton() ? instance : null; } }
        /// <summary>The console's node: activating it shows the console's toggle, deactivating hides it.</summary>
        public SceneNode cachedNode { get { return CachedNode(); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool HasSingleton();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern SceneNode CachedNode();
    }

    /// <summary>One element of an XML document, a copy made when the file was read (see <see cref="FileUtils.ReadXMLFile"/>).</summary>
    public sealed class XmlElement
    {
        /// <summary>The tag.</summary>
        public readonly string name;
        /// <summary>The character data directly inside, concatenated; empty when none.</summary>
        public readonly string text;
        /// <summary>The attributes by name.</summary>
        public readonly Dictionary<string, string> attributes = new Dictionary<string, string>();
        /// <summary>The child elements in document order.</summary>
        public readonly List<XmlElement> children = new List<XmlElement>();

        XmlElement(string name, string text) { this.name = name; this.text = text; }

        /// <summary>The attribute's value; null when the element has none of that name.</summary>
        public string GetAttribute(string key)
        {
            string value;
            return attributes.TryGetValue(key, out value) ? value : null;
        }

        // The host writes the tree in pre-order: name, text, attribute count, the pairs, child count.
        internal static XmlElement Unpack(string packed)
        {
            string[] items = TextArray.Unpack(packed);
            if (items == null) return null;
            int at = 0;
            return Read(items, ref at);
        }
        static XmlElement Read(string[] items, ref int at)
        {
            var e = new XmlElement(items[at], items[at + 1]);
            int attributeCount = int.Parse(items[at + 2]);
            at += 3;
            for (int i = 0; i < attributeCount; i++, at += 2) e.attributes[items[at]] = items[at + 1];
            int childCount = int.Parse(items[at++]);
            for (int i = 0; i < childCount; i++) e.children.Add(Read(items, ref at));
            return e;
        }
    }
}
